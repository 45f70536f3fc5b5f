#include "files/save/held_list.h"
#include "files/system_log.h"

#include <cerrno>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/output_mode.h"
#include "files/save/open_folder.h"

namespace {

struct HeldList {
    char name[64];      // the DOS name it was loaded by
    std::size_t length; // 0: no list is loaded
    bool held;          // the lock is held (the list has not been left)
    bool noted;         // our holder note is beside it
    bool notedOnList;   // our holder note is on it (a lock of lock.fd)
    FileIdentity note;  // while noted: the note's file as we wrote it
    ListLock lock;      // while held: the open file; always: its identity
    HostPath path;      // the host path it was held by
};

HeldList list{};

// Who held the list that the last holdListFile was refused.
HolderNote refusedBy;
bool refusedByKnown = false;

void dropNote() {
    // The note on the list goes with the list's lock.
    if (list.noted)
        removeHolderNote(list.path.text, list.note);
    list.noted = false;
    list.notedOnList = false;
}

bool isTheList(std::string_view name) {
    return list.length > 0 && sameIgnoringCase(name, std::string_view(list.name, list.length));
}

} // namespace

std::uint8_t holdListFile(std::string_view name) {
    forgetListFile();
    refusedByKnown = false;
    if (name.empty() || name.size() > sizeof list.name)
        return dosError::pathNotFound;
    HostPath& path = list.path;
    int err = 0;
    LockOutcome outcome = LockOutcome::failed;
    // A name that is its file's own needs no look through the folder: an
    // entry of exactly that name wins over those that differ in case. Only
    // a name that is not there as given is looked for without regard to
    // case.
    path.clear();
    bool direct = isPlainFileName(name) && name != "." && name != ".." && path.append(name);
    if (direct)
        outcome = lockListFile(path.text, list.lock, err);
    if (!direct || (outcome == LockOutcome::failed && err == ENOENT)) {
        if (std::uint8_t e = hostPathOf(name, PathLookup::open, path))
            return e;
        outcome = lockListFile(path.text, list.lock, err);
    }
    switch (outcome) {
    case LockOutcome::held:
        break;
    case LockOutcome::busy:
        refusedByKnown = readHolderNote(path.text, refusedBy);
        if (refusedByKnown)
            logRefusedLock(path.view(), refusedBy.user, refusedBy.pid, refusedBy.host);
        else
            logRefusedLock(path.view(), "", 0, "");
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
    // What is written from the list's grades is no more open than the list,
    // and colleagues refused the list learn who has it.
    rememberOutputSource(list.lock.status, path.text);
    // A folder where others may swap the files being written is told.
    {
        static HostPath dir;
        std::string_view base;
        if (splitHostPath(path, dir, base))
            noteOpenFolder(dir.text[0] == '\0' ? "." : dir.text);
    }
    // On the list itself where it is locked (one call, and no change of the
    // folder), else beside it.
    list.notedOnList =
        list.lock.locked &&
        writeHolderNoteOnList(list.lock.fd, list.lock.status.st_dev, list.lock.writable);
    list.noted = !list.notedOnList && writeHolderNote(path.text, list.lock.status, list.note);
    return 0;
}

void releaseListFile() {
    dropNote();
    // What the file was stays known for a save after the list was left.
    FileIdentity identity = list.lock.identity;
    unlockListFile(list.lock);
    list.lock.identity = identity;
    list.held = false;
}

void forgetListFile() {
    dropNote();
    unlockListFile(list.lock);
    list.length = 0;
    list.held = false;
    forgetOutputSource();
}

bool heldListWritable() {
    return list.held && list.lock.writable;
}

const HolderNote* refusedListHolder() {
    return refusedByKnown ? &refusedBy : nullptr;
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
