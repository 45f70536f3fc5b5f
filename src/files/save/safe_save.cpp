#include "files/save/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/output_guard.h"
#include "files/save/backup_file.h"
#include "files/save/file_copy.h"
#include "files/save/held_list.h"
#include "files/save/hidden_file.h"
#include "files/save/list_lock.h"
#include "files/save/open_folder.h"
#include "files/save/rescue_file.h"

namespace {

enum class Mode : unsigned char { replace, inPlace, rescue };

struct SafeSave {
    Mode mode;
    HostPath temp;   // replace, rescue: the new text until it takes its place
    HostPath target; // replace, in place: the file the text goes to
    HostPath dir;    // the folder of the new text
    struct stat mine; // replace, rescue: the new file as it was made
    char name[64];   // the DOS name saved, when it fits
    std::size_t nameLength;
    // replace: the folder as the look-up of the name read it, open to be
    // synced after the rename; -1 when it is to be opened for that.
    int folder = -1;
    // Asked for the next save, and taken over by it when it starts.
    bool newFileNext = false, leaveBackupNext = false;
    bool newFileOnly = false; // replace: the name is to be new (never replace)
    // replace: the look-up of the name as given, its folder, and what it saw
    // there of killed saves of the file and of its .BAK (kept here, not on
    // the stack: each path takes 4 KB).
    HostPath given, givenDir;
    StaleTemps stale;
    char staleBackup[256];
};

SafeSave save;
SaveNotes notes;

std::string_view savedName() {
    return {save.name, save.nameLength};
}

void rememberName(std::string_view name) {
    save.nameLength = 0;
    if (name.size() > sizeof save.name)
        return;
    std::memcpy(save.name, name.data(), name.size());
    save.nameLength = name.size();
}

void resetNotes() {
    notes.backupName[0] = '\0';
    notes.backupError = 0;
    notes.backupHostError = 0;
    notes.inPlace = false;
    notes.backupLeft = false;
    notes.oldCopy.clear();
    notes.written.clear();
    notes.nameChanged = false;
}

// The old file, open for reading: the loaded list through the file that was
// loaded, any other file by its path. -1 with errno; `own` tells whether the
// caller closes it.
int openOldFile(std::string_view name, const char* path, bool& own) {
    int held = heldListFd(name);
    own = held < 0;
    if (held >= 0)
        return held;
    return retried([&] {
        return hostCalls::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    });
}

void letFolderGo() {
    if (save.folder >= 0)
        ::close(save.folder); // only read: nothing to report
    save.folder = -1;
}

// Makes the rename in the save's folder durable.
std::uint8_t syncSavedFolder() {
    if (save.folder < 0)
        return syncDirectory(save.dir);
    int d = save.folder;
    save.folder = -1;
    return syncAndCloseDirectory(d);
}

std::uint8_t failSave(int fd, int err) {
    abandonSafeSave(fd);
    return dosErrorFromErrno(err, true);
}

} // namespace

const SaveNotes& lastSaveNotes() {
    return notes;
}

namespace {
// Renames `from` (the new file `mine`) to `to` only where `to` does not
// exist: the rename that never replaces, or where the file system lacks it a
// hard link, which fails as well when the name is taken, and the old name
// removed; each name looked at as renameHiddenFile does. 0 or the errno
// (EEXIST: taken; EBUSY: a name led elsewhere).
int renameToNewName(const char* from, const struct stat& mine, const char* to) {
    int err = renameHiddenFile(from, mine, to, RenameHow::noReplace);
    if (err != EINVAL && err != ENOSYS)
        return err;
    if (retried([&] { return ::link(from, to); }) < 0)
        return errno;
    ::unlink(from);
    return stillNamed(to, mine) ? 0 : EBUSY;
}

// A failure of a rename that found a name leading elsewhere: someone else
// renamed or replaced a file in the folder meanwhile.
std::uint8_t failRename(int err) {
    if (lastRenameMisled() || err == EBUSY)
        notes.nameChanged = true;
    return failSave(-1, err);
}
} // namespace

void createOnlyAtNextSave() {
    save.newFileNext = true;
}

void leaveBackupAtNextSave() {
    save.leaveBackupNext = true;
}

namespace {
std::uint8_t startReplacing(std::string_view name, int& fd);
} // namespace

std::uint8_t startSafeSave(std::string_view name, int& fd) {
    letFolderGo();
    std::uint8_t e = startReplacing(name, fd);
    if (e != 0 || save.mode != Mode::replace)
        letFolderGo();
    return e;
}

namespace {

// The name looked up once for the new text: its host path, the folder open
// for the sync after the rename, and the hidden files of killed saves of the
// file and of its .BAK that the look-up saw in that folder.
std::uint8_t lookUp(std::string_view name) {
    StaleTemps& stale = save.stale;
    stale.count = 0;
    stale.more = false;
    stale.bases[0] = dosBaseName(name);
    stale.bases[1] = backupNameOf(stale.bases[0], save.staleBackup, sizeof save.staleBackup)
                         ? std::string_view(save.staleBackup)
                         : std::string_view();
    int folder = -1;
    if (std::uint8_t e =
            hostPathOf(name, PathLookup::create, save.given, noteStaleTemp, &stale, &folder))
        return e;
    save.folder = folder;
    return 0;
}

// The file the text goes to (a list file that is a symbolic link is
// replaced at its target), whether it exists, and its status in `old`; a
// file that is not to be replaced is refused here.
std::uint8_t findTarget(std::string_view name, struct stat& old, bool& exists) {
    exists = true;
    save.target.clear();
    if (retried([&] { return hostCalls::lstat(save.given.text, &old); }) != 0) {
        if (errno != ENOENT)
            return dosErrorFromErrno(errno, true);
        exists = false;
        save.target.append(save.given.view());
    } else if (save.newFileOnly) {
        return dosError::fileExists; // whatever it is, a link too
    } else if (S_ISLNK(old.st_mode)) {
        // Not a link that another account put there (files/output_guard.h).
        if (foreignLink(save.given.text))
            return dosError::accessDenied;
        char real[PATH_MAX];
        if (::realpath(save.given.text, real) == nullptr)
            return dosErrorFromErrno(errno, true);
        if (!save.target.append(real))
            return dosError::pathNotFound;
        if (retried([&] { return hostCalls::lstat(save.target.text, &old); }) != 0)
            return dosErrorFromErrno(errno, true);
    } else {
        save.target.append(save.given.view());
    }
    if (exists && !S_ISREG(old.st_mode))
        return dosError::accessDenied;
    // The loaded list is written over only while its name leads to the file
    // that was loaded, as it was then: a link put in its place, an editor's
    // save or a list gone meanwhile is not overwritten.
    // (`old` is the status of the file itself: a link's target was looked
    // at by its real path.)
    if (const FileIdentity* loaded = loadedListIdentity(name))
        if (!exists || !stillTheSameFile(*loaded, old))
            return dosError::sharingViolation;
    // A list that we may not write is not replaced either: creating it anew
    // would have been refused, and the rename would not ask.
    if (exists && ::access(save.target.text, W_OK) != 0)
        return dosErrorFromErrno(errno, true);
    return 0;
}

// The hidden files that killed saves left beside the target: those the
// look-up saw, or, for a list reached through a link, those of its own
// folder.
void removeStale(std::string_view base) {
    char backupBase[256];
    bool hasBackupBase = backupNameOf(base, backupBase, sizeof backupBase);
    std::string_view givenBase;
    bool scanned = splitHostPath(save.given, save.givenDir, givenBase) &&
                   save.givenDir.view() == save.dir.view() &&
                   sameIgnoringCase(givenBase, save.stale.bases[0]);
    if (scanned) {
        removeNotedTemps(save.dir, save.stale);
    } else {
        letFolderGo();
        removeStaleTemps(save.dir, base, hasBackupBase ? backupBase : std::string_view());
    }
}

// The old file, open for reading while the new one is made.
struct OldFile {
    int fd = -1;
    int error = 0;    // why it could not be opened
    bool own = false; // opened here, not the loaded list's own descriptor
    // Nothing was written through it: its close has nothing to report.
    void close() {
        if (own && fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// The old file opened, and its .BAK kept (or left as it is, when asked);
// what became of the .BAK goes into the notes.
OldFile openAndKeepBackup(std::string_view name, const struct stat& old, std::string_view base,
                          bool leaveBackup) {
    OldFile source;
    source.fd = openOldFile(name, save.target.text, source.own);
    if (source.fd >= 0 && leaveBackup) {
        notes.backupLeft = backupNameOf(base, notes.backupName, sizeof notes.backupName);
    } else if (source.fd >= 0) {
        if (int err = keepBackup(source.fd, old, save.dir, base, notes.backupName)) {
            notes.backupError = dosErrorFromErrno(err, true);
            notes.backupHostError = err;
        }
    } else {
        source.error = errno;
        if (backupNameOf(base, notes.backupName, sizeof notes.backupName)) {
            notes.backupError = dosErrorFromErrno(source.error, false);
            notes.backupHostError = source.error;
        }
    }
    return source;
}

// The folder takes no new file, but the file may be written: in place, once
// the old text is safe in the rescue folder. An old file that cannot be read
// cannot be kept there: no write in place.
std::uint8_t startInPlace(std::string_view name, const struct stat& old, OldFile& source,
                          int& fd) {
    std::uint8_t e = source.fd >= 0 ? rescueCopy(source.fd, dosBaseName(name), notes.oldCopy)
                                    : dosErrorFromErrno(source.error, false);
    source.close();
    if (e != 0)
        return e;
    int f = retried([&] {
        return hostCalls::open(save.target.text, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    });
    if (f < 0)
        return dosErrorFromErrno(errno, true);
    // Written only while the name still leads to the file looked at.
    struct stat opened;
    if (::fstat(f, &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino) {
        hostCalls::close(f);
        notes.nameChanged = true;
        return dosError::sharingViolation;
    }
    save.mode = Mode::inPlace;
    notes.inPlace = true;
    fd = f;
    return 0;
}

std::uint8_t startReplacing(std::string_view name, int& fd) {
    fd = -1;
    resetNotes();
    bool leaveBackup = save.leaveBackupNext;
    save.leaveBackupNext = false;
    save.newFileOnly = save.newFileNext;
    save.newFileNext = false;
    save.mode = Mode::replace;
    save.temp.clear();
    rememberName(name);
    if (std::uint8_t e = lookUp(name))
        return e;
    struct stat old;
    bool exists = false;
    if (std::uint8_t e = findTarget(name, old, exists))
        return e;
    std::string_view base;
    if (!splitHostPath(save.target, save.dir, base))
        return dosError::pathNotFound;
    // A folder where others may swap the files being written is told.
    noteOpenFolder(save.dir.text[0] == '\0' ? "." : save.dir.text);
    removeStale(base);
    OldFile source = exists ? openAndKeepBackup(name, old, base, leaveBackup) : OldFile{};

    // A new list is made with the mode a plain create gives it, which the
    // umask or the folder's default ACL decide; an existing one's hidden file
    // is the owner's alone until it has the old file's owner and mode.
    struct stat& mine = save.mine;
    int f = makeHiddenFile(save.dir, base, save.temp, exists ? 0600 : 0666, mine);
    if (f < 0 && exists && (errno == EACCES || errno == EPERM))
        return startInPlace(name, old, source, fd);
    if (f < 0) {
        int err = errno;
        source.close();
        return dosErrorFromErrno(err, true);
    }

    // The new file gets the old one's owner, permissions and extended
    // attributes (its ACL among them).
    bool ok = true;
    if (exists) {
        ok = takeOwnerAndMode(f, old, mine);
        if (ok)
            copyExtendedAttributes(source.fd, f);
    }
    int err = errno;
    source.close();
    if (!ok)
        return failSave(f, err);
    fd = f;
    return 0;
}
} // namespace

std::uint8_t startRescueSave(std::string_view listName, int& fd, RescuePlace place) {
    letFolderGo();
    fd = -1;
    resetNotes();
    save.mode = Mode::rescue;
    save.temp.clear();
    static RescueName name;
    if (int err = openRescueFolder(save.dir, listName, name, place))
        return dosErrorFromErrno(err, true);
    rememberName(name.view());
    removeStaleTemps(save.dir, savedName());
    int f = makeHiddenFile(save.dir, savedName(), save.temp, 0600, save.mine);
    if (f < 0)
        return dosErrorFromErrno(errno, true);
    fd = f;
    return 0;
}

std::uint8_t commitSafeSave(int fd) {
    if (save.mode == Mode::inPlace) {
        // The text stands from the start: what is left of the old one goes.
        off_t length = retried([&] { return hostCalls::lseek(fd, 0, SEEK_CUR); });
        if (length < 0 || retried([&] { return hostCalls::ftruncate(fd, length); }) < 0 ||
            retried([&] { return hostCalls::fsync(fd); }) < 0)
            return failSave(fd, errno);
        FileIdentity saved;
        bool known = identityOfOpenFile(fd, saved);
        if (hostCalls::close(fd) < 0 && errno != EINTR)
            return dosErrorFromErrno(errno, true);
        if (known)
            listFileReplaced(savedName(), saved);
        notes.written.clear();
        notes.written.append(save.target.view());
        return 0;
    }
    if (retried([&] { return hostCalls::fsync(fd); }) < 0)
        return failSave(fd, errno);
    // What the new file is, for the next save of a loaded list.
    FileIdentity saved;
    bool known = identityOfOpenFile(fd, saved);
    int r = hostCalls::close(fd);
    // Linux releases the descriptor even when close is interrupted; the data
    // has been synced already.
    if (r < 0 && errno != EINTR)
        return failSave(-1, errno);
    if (save.mode == Mode::rescue) {
        if (int err =
                takeFreeRescueName(save.temp, save.mine, save.dir, savedName(), notes.written))
            return failRename(err);
        return syncDirectory(save.dir);
    }
    if (save.newFileOnly) {
        if (int err = renameToNewName(save.temp.text, save.mine, save.target.text))
            return failRename(err);
    } else if (int err = renameHiddenFile(save.temp.text, save.mine, save.target.text)) {
        return failRename(err);
    }
    save.temp.clear();
    notes.written.clear();
    notes.written.append(save.target.view());
    if (known)
        listFileReplaced(savedName(), saved);
    else
        forgetListFile(); // the next save cannot tell; it writes as for any file
    // From here the file holds the whole new text; a failed directory sync is
    // still reported, since the replacement may not survive a power loss.
    return syncSavedFolder();
}

void abandonSafeSave(int fd) {
    letFolderGo();
    if (save.mode == Mode::inPlace) {
        if (fd >= 0)
            hostCalls::close(fd);
        return;
    }
    dropHiddenFile(fd, save.temp);
}
