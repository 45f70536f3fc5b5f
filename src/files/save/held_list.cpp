#include "files/save/held_list.h"

#include "files/dos_errors.h"
#include "files/dos_paths.h"

namespace {

struct HeldList {
    char name[64];      // the DOS name it was loaded by
    std::size_t length; // 0: no list is loaded
    bool held;          // the lock is held (the list has not been left)
    ListLock lock;      // while held: the open file; always: its identity
};

HeldList list{};

bool isTheList(std::string_view name) {
    return list.length > 0 && sameIgnoringCase(name, std::string_view(list.name, list.length));
}

} // namespace

std::uint8_t holdListFile(std::string_view name) {
    forgetListFile();
    if (name.empty() || name.size() > sizeof list.name)
        return dosError::pathNotFound;
    static HostPath path;
    if (std::uint8_t e = hostPathOf(name, PathLookup::open, path))
        return e;
    int err = 0;
    switch (lockListFile(path.text, list.lock, err)) {
    case LockOutcome::held:
        break;
    case LockOutcome::busy:
        return dosError::sharingViolation;
    case LockOutcome::notAFile:
        return dosError::accessDenied;
    case LockOutcome::failed:
        return dosErrorFromErrno(err, false);
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        list.name[i] = name[i];
    list.length = name.size();
    list.held = true;
    return 0;
}

void releaseListFile() {
    // What the file was stays known for a save after the list was left.
    FileIdentity identity = list.lock.identity;
    unlockListFile(list.lock);
    list.lock.identity = identity;
    list.held = false;
}

void forgetListFile() {
    unlockListFile(list.lock);
    list.length = 0;
    list.held = false;
}

int heldListFd(std::string_view name) {
    return isTheList(name) && list.held ? list.lock.fd : -1;
}

const FileIdentity* loadedListIdentity(std::string_view name) {
    return isTheList(name) ? &list.lock.identity : nullptr;
}

void listFileReplaced(std::string_view name, const FileIdentity& identity) {
    if (isTheList(name))
        list.lock.identity = identity;
}
