/*
 * Copies a list's contents to a rescue name that is still free. rescueCopy tries the places in
 * turn; for each, copyInto opens the folder, fills and syncs a hidden temporary file there and
 * only then renames it to a dated name, so that a half-written copy does not bear a rescue name.
 * Errors travel as errno values until rescueCopy turns the first one into a DOS error. copyInto
 * works in static buffers, so two copies must not run at once.
 */
#include "files/save/rescue_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/host_calls.h"
#include "files/save/file_copy.h"
#include "files/save/hidden_file.h"
#include "files/save/rescue_path.h"

// All or nothing: after a refusal the length is 0. No closing 0 is stored, so the bytes are to be
// read through view().
bool RescueName::assign(std::string_view a, std::string_view b) {
    length = 0;
    if (a.size() + b.size() > sizeof text)
        return false;
    if (!a.empty())
        std::memcpy(text, a.data(), a.size());
    if (!b.empty())
        std::memcpy(text + a.size(), b.data(), b.size());
    length = a.size() + b.size();
    return true;
}

namespace {

// A folder that cannot be made or is not private sends the loop to the next choice; a name that
// does not fit ends it, since the choice of folder does not change the name.
int openStateFolder(HostPath& folder, std::string_view listName, RescueName& name) {
    int first = 0;
    char path[HostPath::capacity];
    for (unsigned which = 0; rescueFolderChoice(which, path, sizeof path); ++which) {
        folder.clear();
        int err = folder.append(path) ? makeFolders(folder.text) : ENAMETOOLONG;
        if (err == 0 && !privateFolder(folder.text))
            err = EACCES;
        if (err == 0)
            return name.assign(dosBaseName(listName)) ? 0 : ENAMETOOLONG;
        if (first == 0)
            first = err;
    }
    return first != 0 ? first : ENOENT; // ENOENT: no home folder is known
}

// Beside the list: its own folder, the name hidden, with .rescue for its
// extension, so that it is never taken for a list.
int openListFolder(HostPath& folder, std::string_view listName, RescueName& name) {
    static HostPath list;
    std::string_view base;
    folder.clear();
    if (hostPathOf(listName, PathLookup::create, list) != 0 || !splitHostPath(list, folder, base))
        return ENOENT;
    if (::access(folder.text[0] == '\0' ? "." : folder.text, W_OK | X_OK) != 0)
        return errno;
    // The current folder by its whole path, so that the rescue file's name
    // tells where it is.
    char here[HostPath::capacity];
    if (folder.text[0] == '\0' && ::getcwd(here, sizeof here) != nullptr)
        folder.append(here);
    std::string_view stem = base.substr(0, base.rfind('.'));
    char hidden[sizeof name.text];
    // Tests the dot and the stem only; assign then tests the whole, so of the 64 bytes the stem
    // may take 56: 1 + 56 + 7 for .rescue.
    if (stem.size() + 1 > sizeof hidden)
        return ENAMETOOLONG;
    hidden[0] = '.';
    std::memcpy(hidden + 1, stem.data(), stem.size());
    return name.assign({hidden, stem.size() + 1}, ".rescue") ? 0 : ENAMETOOLONG;
}

int openTempFolder(HostPath& folder, std::string_view listName, RescueName& name) {
    char path[HostPath::capacity];
    folder.clear();
    if (!tempRescueFolder(path, sizeof path) || !folder.append(path))
        return ENAMETOOLONG;
    if (int err = makeTempRescueFolder(folder.text))
        return err;
    return name.assign(dosBaseName(listName)) ? 0 : ENAMETOOLONG;
}

} // namespace

int openRescueFolder(HostPath& folder, std::string_view listName, RescueName& name,
                     RescuePlace place) {
    switch (place) {
    case RescuePlace::stateFolder:
        return openStateFolder(folder, listName, name);
    case RescuePlace::besideList:
        return openListFolder(folder, listName, name);
    case RescuePlace::sharedTemp:
        return openTempFolder(folder, listName, name);
    }
    return ENOENT;
}

int takeFreeRescueName(HostPath& temp, const struct stat& mine, const HostPath& folder,
                       std::string_view listName, HostPath& final) {
    // The time is read once, so all attempts share one stamp and differ by their number alone:
    // none at first, then -2 up to -100.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (unsigned attempt = 1; attempt <= 100; ++attempt) {
        char name[256];
        if (!rescueFileName(listName, local, attempt, name, sizeof name) ||
            !joinHostPath(folder, name, final))
            return ENAMETOOLONG;
        int err = renameHiddenFile(temp.text, mine, final.text, RenameHow::noReplace);
        // A file system without the no-replace rename: look first.
        if (err == EINVAL || err == ENOSYS) {
            struct stat st;
            if (::lstat(final.text, &st) == 0)
                continue;
            err = renameHiddenFile(temp.text, mine, final.text);
        }
        if (err == 0) {
            // The hidden name is gone now, and an empty `temp` says so. On a failure it still
            // names the file, which copyInto then drops.
            temp.clear();
            return 0;
        }
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

namespace {

int copyInto(int source, RescuePlace place, std::string_view listName, HostPath& copy) {
    static HostPath folder, temp;
    static RescueName name;
    if (int err = openRescueFolder(folder, listName, name, place))
        return err;
    std::string_view base = name.view();
    removeStaleTemps(folder, base);
    struct stat mine;
    int fd = makeHiddenFile(folder, base, temp, 0600, mine);
    if (fd < 0)
        return errno;
    // The caller may have left the offset anywhere, so the copy starts from byte 0; the offset is
    // not put back afterwards. On a failure errno is kept before dropHiddenFile, whose own calls
    // could change it.
    if (::lseek(source, 0, SEEK_SET) < 0 || !copyContents(source, fd)) {
        int err = errno;
        dropHiddenFile(fd, temp);
        return err;
    }
    if (!syncAndClose(fd, temp))
        return errno;
    if (int err = takeFreeRescueName(temp, mine, folder, base, copy)) {
        dropHiddenFile(-1, temp);
        return err;
    }
    return 0;
}

} // namespace

std::uint8_t rescueCopy(int source, std::string_view listName, HostPath& copy) {
    int first = 0;
    for (RescuePlace place : rescuePlaces) {
        int err = copyInto(source, place, listName, copy);
        if (err == 0) {
            HostPath folder;
            std::string_view base;
            // A new name can be lost in a crash until its folder is synced. When that sync fails,
            // its error is returned with the copy left in place, and no further place is tried.
            if (splitHostPath(copy, folder, base))
                return syncDirectory(folder);
            return 0;
        }
        if (first == 0)
            first = err;
    }
    return dosErrorFromErrno(first, true);
}
