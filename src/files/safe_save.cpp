#include "files/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/dos_errors.h"
#include "files/held_list.h"
#include "files/host_calls.h"
#include "files/list_lock.h"
#include "files/rescue_path.h"

namespace {

enum class Mode : unsigned char { replace, inPlace, rescue };

struct SafeSave {
    Mode mode;
    HostPath temp;   // replace, rescue: the new text until it takes its place
    HostPath target; // replace, in place: the file the text goes to
    HostPath dir;    // the folder of the new text
    char name[64];   // the DOS name saved, when it fits
    std::size_t nameLength;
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
    notes.oldCopy.clear();
    notes.written.clear();
}

bool splitDirectory(const HostPath& file, HostPath& dir, std::string_view& base) {
    std::string_view v = file.view();
    std::size_t slash = v.rfind('/');
    dir.clear();
    if (slash == std::string_view::npos) {
        base = v;
        return true;
    }
    base = v.substr(slash + 1);
    return dir.append(slash == 0 ? std::string_view("/") : v.substr(0, slash));
}

bool joinPath(const HostPath& dir, std::string_view name, HostPath& path) {
    path.clear();
    return (dir.length == 0 || (path.append(dir.view()) && path.appendSeparator())) &&
           path.append(name);
}

constexpr std::string_view tempSuffix = ".kwanto-tmp";
constexpr std::size_t tempRandomLength = 6;

// ".<base>.XXXXXX.kwanto-tmp": hidden, and never taken for a list file.
bool isOurTemp(std::string_view entry, std::string_view base) {
    std::size_t length = 1 + base.size() + 1 + tempRandomLength + tempSuffix.size();
    if (entry.size() != length || entry[0] != '.')
        return false;
    if (!sameIgnoringCase(entry.substr(1, base.size()), base))
        return false;
    if (entry[1 + base.size()] != '.')
        return false;
    return entry.substr(entry.size() - tempSuffix.size()) == tempSuffix;
}

// Removes temporary files that an earlier save of this file left behind (the
// program was killed while saving). Housekeeping: failures are ignored.
void removeStaleTemps(const HostPath& dir, std::string_view base) {
    DIR* d = ::opendir(dir.host());
    if (d == nullptr)
        return;
    static HostPath stale;
    while (dirent* entry = ::readdir(d)) {
        if (!isOurTemp(entry->d_name, base))
            continue;
        // Only a file that no living program writes: a save under way holds
        // its file (claimNewFile).
        if (joinPath(dir, entry->d_name, stale))
            removeIfAbandoned(stale.text);
    }
    ::closedir(d);
}

char randomNameChar() {
    static std::uint32_t state = 0;
    if (state == 0)
        state = ((static_cast<std::uint32_t>(::getpid()) * 2654435761u) ^
                 static_cast<std::uint32_t>(std::time(nullptr))) |
                1u;
    state = state * 1664525u + 1013904223u;
    constexpr std::string_view chars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return chars[(state >> 16) % chars.size()];
}

// Makes a new hidden file ".<base>.XXXXXX.kwanto-tmp" in `dir`, open for
// reading and writing, readable by its owner only, and marked as being
// written (claimNewFile), so that no other program's clean-up takes it. The
// descriptor, or -1 with errno.
int makeHiddenFile(const HostPath& dir, std::string_view base, HostPath& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char random[tempRandomLength];
        for (char& c : random)
            c = randomNameChar();
        bool ok = joinPath(dir, ".", temp) && temp.append(base) && temp.append(".") &&
                  temp.append({random, tempRandomLength}) && temp.append(tempSuffix);
        if (!ok) {
            temp.clear();
            errno = ENAMETOOLONG;
            return -1;
        }
        int f = retried([&] {
            return hostCalls::open(temp.text,
                                   O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        });
        if (f < 0 && errno == EEXIST)
            continue;
        if (f < 0) {
            int err = errno;
            temp.clear();
            errno = err;
            return -1;
        }
        // Another program's clean-up took it first: it is that one's to
        // remove, and this save makes another.
        if (!claimNewFile(f, temp.text)) {
            hostCalls::close(f);
            ::unlink(temp.text);
            continue;
        }
        return f;
    }
    temp.clear();
    errno = EEXIST;
    return -1;
}

// Drops a hidden file: closed and removed.
void dropHiddenFile(int fd, HostPath& temp) {
    if (fd >= 0)
        hostCalls::close(fd);
    if (temp.length > 0)
        ::unlink(temp.text);
    temp.clear();
}

// Writes all the bytes; false with errno.
bool writeWhole(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = retried([&] { return hostCalls::write(fd, data, length); });
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the whole of the open file `from`, from its start, to `to`; false
// with errno.
bool copyContents(int from, int to) {
    if (retried([&] { return hostCalls::lseek(from, 0, SEEK_SET); }) < 0)
        return false;
    static char chunk[4096];
    for (;;) {
        ssize_t n = retried([&] { return hostCalls::read(from, chunk, sizeof chunk); });
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeWhole(to, chunk, static_cast<std::size_t>(n)))
            return false;
    }
}

// The new file gets the old one's owner (where we may give it: root may,
// others keep their own) and permissions; false with errno.
bool takeOwnerAndMode(int fd, const struct stat& old) {
    struct stat mine;
    if (retried([&] { return hostCalls::fstat(fd, &mine); }) != 0)
        return false;
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        retried([&] { return hostCalls::fchown(fd, old.st_uid, old.st_gid); }) != 0 &&
        errno != EPERM)
        return false;
    return retried([&] { return hostCalls::fchmod(fd, old.st_mode & 07777); }) == 0;
}

// The old file's extended attributes (ACLs among them) go to the new one, as
// far as they fit the buffers and the file system takes them. Best effort:
// the text is what must be saved.
void copyExtendedAttributes(int from, int to) {
    static char names[4096];
    static char value[4096];
    ssize_t length = ::flistxattr(from, names, sizeof names);
    for (ssize_t at = 0; at < length;) {
        const char* name = names + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        ssize_t size = ::fgetxattr(from, name, value, sizeof value);
        if (size >= 0)
            ::fsetxattr(to, name, value, static_cast<std::size_t>(size), 0);
    }
}

// Makes the directory entry of a rename durable.
std::uint8_t syncDirectory(const HostPath& dir) {
    int d =
        retried([&] { return hostCalls::open(dir.host(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (d < 0)
        return dosErrorFromErrno(errno, true);
    int r = retried([&] { return hostCalls::fsync(d); });
    int err = errno;
    hostCalls::close(d);
    // Some file systems cannot sync a directory; the file itself is synced.
    if (r < 0 && err != EINVAL)
        return dosErrorFromErrno(err, true);
    return 0;
}

// Syncs and closes the hidden file; false with errno (and the file dropped).
bool syncAndClose(int fd, HostPath& temp) {
    if (retried([&] { return hostCalls::fsync(fd); }) < 0) {
        int err = errno;
        dropHiddenFile(fd, temp);
        errno = err;
        return false;
    }
    // Linux releases the descriptor even when close is interrupted; the data
    // has been synced already.
    if (hostCalls::close(fd) < 0 && errno != EINTR) {
        int err = errno;
        dropHiddenFile(-1, temp);
        errno = err;
        return false;
    }
    return true;
}

// Gives the synced hidden file `temp` the first free rescue name of the list
// `listName` in `folder`, never replacing a file. 0 or errno; `final` holds
// the name taken.
int takeFreeRescueName(HostPath& temp, const HostPath& folder, std::string_view listName,
                       HostPath& final) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (unsigned attempt = 1; attempt <= 100; ++attempt) {
        char name[256];
        if (!rescueFileName(listName, local, attempt, name, sizeof name) ||
            !joinPath(folder, name, final))
            return ENAMETOOLONG;
        int r = retried([&] { return hostCalls::renameNoReplace(temp.text, final.text); });
        // A file system without the no-replace rename: look first.
        if (r < 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st;
            if (::lstat(final.text, &st) == 0)
                continue;
            r = retried([&] { return hostCalls::rename(temp.text, final.text); });
        }
        if (r == 0) {
            temp.clear();
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The rescue folder, made where it is missing; 0 or errno.
int openRescueFolder(HostPath& folder) {
    folder.clear();
    char path[HostPath::capacity];
    if (!rescueFolder(path, sizeof path))
        return ENOENT; // no home folder is known
    if (!folder.append(path))
        return ENAMETOOLONG;
    return makeFolders(folder.text);
}

// The last part of a DOS name, the file's own name.
std::string_view lastPart(std::string_view name) {
    std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// A copy of the open file `source` in the rescue folder, synced, named after
// the list; 0 or the DOS error. `copy` names it.
std::uint8_t rescueCopy(int source, std::string_view listName, HostPath& copy) {
    static HostPath folder, temp;
    if (int err = openRescueFolder(folder))
        return dosErrorFromErrno(err, true);
    removeStaleTemps(folder, listName);
    int fd = makeHiddenFile(folder, listName, temp);
    if (fd < 0)
        return dosErrorFromErrno(errno, true);
    if (!copyContents(source, fd)) {
        int err = errno;
        dropHiddenFile(fd, temp);
        return dosErrorFromErrno(err, true);
    }
    if (!syncAndClose(fd, temp))
        return dosErrorFromErrno(errno, true);
    if (int err = takeFreeRescueName(temp, folder, listName, copy)) {
        dropHiddenFile(-1, temp);
        return dosErrorFromErrno(err, true);
    }
    return syncDirectory(folder);
}

// Keeps the file as it was as its .BAK beside it, by the same steps as a
// save. A failure is noted; the save goes on without it.
void keepBackup(int source, const struct stat& old, std::string_view base) {
    static HostPath backup, temp;
    int err = 0;
    if (!backupNameOf(base, notes.backupName, sizeof notes.backupName) ||
        !joinPath(save.dir, notes.backupName, backup)) {
        notes.backupName[0] = '\0';
        return;
    }
    removeStaleTemps(save.dir, notes.backupName);
    int fd = makeHiddenFile(save.dir, notes.backupName, temp);
    if (fd < 0) {
        err = errno;
    } else if (!copyContents(source, fd) || !takeOwnerAndMode(fd, old)) {
        err = errno;
        dropHiddenFile(fd, temp);
    } else {
        copyExtendedAttributes(source, fd);
        if (!syncAndClose(fd, temp))
            err = errno;
        else if (retried([&] { return hostCalls::rename(temp.text, backup.text); }) < 0) {
            err = errno;
            dropHiddenFile(-1, temp);
        }
    }
    if (err != 0) {
        notes.backupError = dosErrorFromErrno(err, true);
        notes.backupHostError = err;
    }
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

std::uint8_t failSave(int fd, int err) {
    abandonSafeSave(fd);
    return dosErrorFromErrno(err, true);
}

} // namespace

const SaveNotes& lastSaveNotes() {
    return notes;
}

bool backupNameOf(std::string_view base, char* out, std::size_t capacity) {
    std::size_t dot = base.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? base : base.substr(0, dot);
    bool lower = dot != std::string_view::npos && dot + 1 < base.size();
    for (std::size_t i = dot + 1; lower && i < base.size(); ++i)
        lower = !(base[i] >= 'A' && base[i] <= 'Z');
    std::string_view extension = lower ? ".bak" : ".BAK";
    if (stem.size() + extension.size() >= capacity)
        return false;
    std::memcpy(out, stem.data(), stem.size());
    std::memcpy(out + stem.size(), extension.data(), extension.size());
    out[stem.size() + extension.size()] = '\0';
    return true;
}

std::uint8_t startSafeSave(std::string_view name, int& fd) {
    fd = -1;
    resetNotes();
    save.mode = Mode::replace;
    save.temp.clear();
    rememberName(name);
    static HostPath given;
    if (std::uint8_t e = hostPathOf(name, PathLookup::create, given))
        return e;

    // A list file that is a symbolic link is replaced at its target.
    struct stat old;
    bool exists = true;
    save.target.clear();
    if (retried([&] { return hostCalls::lstat(given.text, &old); }) != 0) {
        if (errno != ENOENT)
            return dosErrorFromErrno(errno, true);
        exists = false;
        save.target.append(given.view());
    } else if (S_ISLNK(old.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(given.text, real) == nullptr)
            return dosErrorFromErrno(errno, true);
        if (!save.target.append(real))
            return dosError::pathNotFound;
        if (retried([&] { return hostCalls::lstat(save.target.text, &old); }) != 0)
            return dosErrorFromErrno(errno, true);
    } else {
        save.target.append(given.view());
    }
    if (exists && !S_ISREG(old.st_mode))
        return dosError::accessDenied;
    // The loaded list is written over only while its name leads to the file
    // that was loaded, as it was then: a link put in its place, an editor's
    // save or a list gone meanwhile is not overwritten.
    if (const FileIdentity* loaded = loadedListIdentity(name))
        if (!exists || !stillTheSameFile(*loaded, save.target.text))
            return dosError::sharingViolation;
    // A list that we may not write is not replaced either: creating it anew
    // would have been refused, and the rename would not ask.
    if (exists && ::access(save.target.text, W_OK) != 0)
        return dosErrorFromErrno(errno, true);

    std::string_view base;
    if (!splitDirectory(save.target, save.dir, base))
        return dosError::pathNotFound;
    removeStaleTemps(save.dir, base);

    int source = -1;
    bool ownSource = false;
    if (exists) {
        source = openOldFile(name, save.target.text, ownSource);
        if (source >= 0) {
            keepBackup(source, old, base);
        } else if (backupNameOf(base, notes.backupName, sizeof notes.backupName)) {
            notes.backupError = dosErrorFromErrno(errno, false);
            notes.backupHostError = errno;
        }
    }
    // Nothing was written through it: its close has nothing to report.
    auto closeSource = [&] {
        if (ownSource && source >= 0)
            ::close(source);
        source = -1;
    };

    int f = makeHiddenFile(save.dir, base, save.temp);
    if (f < 0 && exists && (errno == EACCES || errno == EPERM)) {
        // The folder takes no new file, but the file may be written: in
        // place, once the old text is safe in the rescue folder.
        std::uint8_t e = source >= 0 ? rescueCopy(source, lastPart(name), notes.oldCopy)
                                     : notes.backupError;
        closeSource();
        if (e != 0)
            return e;
        f = retried([&] {
            return hostCalls::open(save.target.text, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
        });
        if (f < 0)
            return dosErrorFromErrno(errno, true);
        save.mode = Mode::inPlace;
        notes.inPlace = true;
        fd = f;
        return 0;
    }
    if (f < 0) {
        int err = errno;
        closeSource();
        return dosErrorFromErrno(err, true);
    }

    // The new file gets the old one's owner, permissions and extended
    // attributes; a new list gets what a plain create would give it.
    bool ok;
    if (exists) {
        ok = takeOwnerAndMode(f, old);
        if (ok)
            copyExtendedAttributes(source, f);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ok = retried([&] { return hostCalls::fchmod(f, 0666 & ~mask); }) == 0;
    }
    int err = errno;
    closeSource();
    if (!ok)
        return failSave(f, err);
    fd = f;
    return 0;
}

std::uint8_t startRescueSave(std::string_view listName, int& fd) {
    fd = -1;
    resetNotes();
    save.mode = Mode::rescue;
    save.temp.clear();
    rememberName(lastPart(listName));
    if (int err = openRescueFolder(save.dir))
        return dosErrorFromErrno(err, true);
    removeStaleTemps(save.dir, savedName());
    int f = makeHiddenFile(save.dir, savedName(), save.temp);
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
        if (int err = takeFreeRescueName(save.temp, save.dir, savedName(), notes.written))
            return failSave(-1, err);
        return syncDirectory(save.dir);
    }
    if (retried([&] { return hostCalls::rename(save.temp.text, save.target.text); }) < 0)
        return failSave(-1, errno);
    save.temp.clear();
    notes.written.clear();
    notes.written.append(save.target.view());
    if (known)
        listFileReplaced(savedName(), saved);
    else
        forgetListFile(); // the next save cannot tell; it writes as for any file
    // From here the file holds the whole new text; a failed directory sync is
    // still reported, since the replacement may not survive a power loss.
    return syncDirectory(save.dir);
}

void abandonSafeSave(int fd) {
    if (save.mode == Mode::inPlace) {
        if (fd >= 0)
            hostCalls::close(fd);
        return;
    }
    dropHiddenFile(fd, save.temp);
}
