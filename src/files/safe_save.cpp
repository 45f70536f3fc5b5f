#include "files/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/held_list.h"
#include "files/host_calls.h"
#include "files/list_lock.h"

namespace {

struct SafeSave {
    HostPath temp;   // the new text until it replaces the target
    HostPath target; // the file it replaces
    HostPath dir;    // the directory of both
    char name[64];   // the DOS name saved, when it fits
    std::size_t nameLength;
};

SafeSave save;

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
        stale.clear();
        if (dir.length > 0 && !(stale.append(dir.view()) && stale.appendSeparator()))
            continue;
        // Only a file that no living program writes: a save under way holds
        // its file (claimNewFile).
        if (stale.append(entry->d_name))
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

std::uint8_t failSave(int fd, int err) {
    abandonSafeSave(fd);
    return dosErrorFromErrno(err, true);
}

// Makes the directory entry of the rename durable.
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

} // namespace

std::uint8_t startSafeSave(std::string_view name, int& fd) {
    fd = -1;
    save.temp.clear();
    save.nameLength = 0;
    if (name.size() <= sizeof save.name) {
        for (std::size_t i = 0; i < name.size(); ++i)
            save.name[i] = name[i];
        save.nameLength = name.size();
    }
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

    int f = -1;
    for (int attempt = 0; attempt < 100 && f < 0; ++attempt) {
        save.temp.clear();
        bool ok = (save.dir.length == 0 ||
                   (save.temp.append(save.dir.view()) && save.temp.appendSeparator())) &&
                  save.temp.append(".") && save.temp.append(base) && save.temp.append(".");
        for (std::size_t i = 0; ok && i < tempRandomLength; ++i) {
            char c = randomNameChar();
            ok = save.temp.append({&c, 1});
        }
        if (!ok || !save.temp.append(tempSuffix)) {
            save.temp.clear();
            return dosError::pathNotFound;
        }
        f = retried([&] {
            return hostCalls::open(save.temp.text,
                                   O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        });
        if (f < 0 && errno != EEXIST) {
            save.temp.clear();
            return dosErrorFromErrno(errno, true);
        }
        // Marked as being written, so no other program's clean-up takes it;
        // one that took it first leaves it to that clean-up.
        if (f >= 0 && !claimNewFile(f, save.temp.text)) {
            hostCalls::close(f);
            ::unlink(save.temp.text);
            f = -1;
        }
    }
    if (f < 0) {
        save.temp.clear();
        return dosError::fileExists;
    }

    // The new file gets the old one's owner and permissions; a new list gets
    // what a plain create would give it.
    mode_t mode;
    if (exists) {
        struct stat mine;
        if (retried([&] { return hostCalls::fstat(f, &mine); }) != 0)
            return failSave(f, errno);
        if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            retried([&] { return hostCalls::fchown(f, old.st_uid, old.st_gid); }) != 0 &&
            errno != EPERM)
            return failSave(f, errno);
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (retried([&] { return hostCalls::fchmod(f, mode); }) != 0)
        return failSave(f, errno);
    fd = f;
    return 0;
}

std::uint8_t commitSafeSave(int fd) {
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
    if (retried([&] { return hostCalls::rename(save.temp.text, save.target.text); }) < 0)
        return failSave(-1, errno);
    save.temp.clear();
    if (known)
        listFileReplaced({save.name, save.nameLength}, saved);
    else
        forgetListFile(); // a next save cannot tell: it writes as for any file
    // From here the file holds the whole new text; a failed directory sync is
    // still reported, since the replacement may not survive a power loss.
    return syncDirectory(save.dir);
}

void abandonSafeSave(int fd) {
    if (fd >= 0)
        hostCalls::close(fd);
    if (save.temp.length > 0)
        ::unlink(save.temp.text);
    save.temp.clear();
}
