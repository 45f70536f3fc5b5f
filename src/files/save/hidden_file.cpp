#include "files/save/hidden_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/save/holder_note.h"
#include "files/save/list_lock.h"

namespace {

constexpr std::string_view tempSuffix = ".kwanto-tmp";
constexpr std::size_t tempRandomLength = 6;

// ".<base>.XXXXXX.kwanto-tmp": hidden, and never taken for a list file.
bool isSaveTemp(std::string_view entry, std::string_view base) {
    std::size_t length = 1 + base.size() + 1 + tempRandomLength + tempSuffix.size();
    if (entry.size() != length || entry[0] != '.')
        return false;
    if (!sameIgnoringCase(entry.substr(1, base.size()), base))
        return false;
    if (entry[1 + base.size()] != '.')
        return false;
    return entry.substr(entry.size() - tempSuffix.size()) == tempSuffix;
}

// A save's hidden file, or a holder note's file under its temporary name
// (files/save/holder_note.h): both are left only by a killed program.
bool isOurTemp(std::string_view entry, std::string_view base) {
    return isSaveTemp(entry, base) || isHolderNoteTemp(entry, base);
}

// The state runs on between calls, so a retry gets another name. Names need only differ, not be
// unguessable: O_EXCL settles a clash. The final "| 1" keeps the seed from being 0, which means
// unseeded here.
char randomNameChar() {
    static std::uint32_t state = 0;
    if (state == 0)
        state = ((static_cast<std::uint32_t>(::getpid()) * 2654435761u) ^
                 static_cast<std::uint32_t>(std::time(nullptr))) |
                1u;
    state = state * 1664525u + 1013904223u;
    constexpr std::string_view chars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The low bits of such a generator repeat after short cycles, so the upper half picks the
    // character.
    return chars[(state >> 16) % chars.size()];
}

} // namespace

int makeHiddenFile(const HostPath& dir, std::string_view base, HostPath& temp, mode_t mode) {
    struct stat status;
    return makeHiddenFile(dir, base, temp, mode, status);
}

int makeHiddenFile(const HostPath& dir, std::string_view base, HostPath& temp, mode_t mode,
                   struct stat& status) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char random[tempRandomLength];
        for (char& c : random)
            c = randomNameChar();
        // `temp` is built anew on each attempt; the lone "." joined to the folder becomes the
        // leading dot of the hidden name.
        bool ok = joinHostPath(dir, ".", temp) && temp.append(base) && temp.append(".") &&
                  temp.append({random, tempRandomLength}) && temp.append(tempSuffix);
        if (!ok) {
            temp.clear();
            errno = ENAMETOOLONG;
            return -1;
        }
        int f = retried([&] {
            return hostCalls::open(temp.text,
                                   O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        });
        // The name is taken, so the next attempt draws another; after 100 attempts the caller gets
        // EEXIST.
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
        if (!claimNewFile(f, temp.text, status)) {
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

// The calls here may change errno, so a caller that reports it saves it first. With `temp`
// emptied, a second call removes nothing.
void dropHiddenFile(int fd, HostPath& temp) {
    if (fd >= 0)
        hostCalls::close(fd);
    if (temp.length > 0)
        ::unlink(temp.text);
    temp.clear();
}

namespace {
// Removes the hidden file `entry` of `dir` when no living program writes it:
// a save under way holds its file (claimNewFile).
void removeIfStale(const HostPath& dir, std::string_view entry) {
    static HostPath stale;
    if (!joinHostPath(dir, entry, stale))
        return;
    // A save's file is locked while it is written; a note's file is not,
    // and its process tells.
    if (entry.size() >= tempSuffix.size() &&
        entry.substr(entry.size() - tempSuffix.size()) == tempSuffix)
        removeIfAbandoned(stale.text);
    else
        removeStaleNoteTemp(stale.text);
}
} // namespace

void removeStaleTemps(const HostPath& dir, std::string_view base, std::string_view otherBase) {
    DIR* d = ::opendir(dir.host());
    if (d == nullptr)
        return;
    while (dirent* entry = ::readdir(d))
        if (isOurTemp(entry->d_name, base) ||
            (!otherBase.empty() && isOurTemp(entry->d_name, otherBase)))
            removeIfStale(dir, entry->d_name);
    ::closedir(d);
}

void noteStaleTemp(std::string_view entry, void* staleTemps) {
    StaleTemps& temps = *static_cast<StaleTemps*>(staleTemps);
    bool ours = false;
    for (std::string_view base : temps.bases)
        ours = ours || (!base.empty() && isOurTemp(entry, base));
    if (!ours)
        return;
    // Eight names of up to 255 characters fit. Anything beyond sets `more`, which makes
    // removeNotedTemps read the folder again instead of trusting an incomplete list.
    if (temps.count == std::size(temps.names) || entry.size() >= sizeof temps.names[0]) {
        temps.more = true;
        return;
    }
    char* name = temps.names[temps.count++];
    std::memcpy(name, entry.data(), entry.size());
    name[entry.size()] = '\0';
}

void removeNotedTemps(const HostPath& dir, StaleTemps& temps) {
    if (temps.more) {
        removeStaleTemps(dir, temps.bases[0], temps.bases[1]);
    } else {
        for (std::size_t i = 0; i < temps.count; ++i)
            removeIfStale(dir, temps.names[i]);
    }
    // Emptied so that the next reading of a folder starts afresh; the bases stay.
    temps.count = 0;
    temps.more = false;
}

// The sync comes before the caller's rename, so that the final name cannot lead to data not yet on
// disk. On success `temp` keeps its path, which that rename needs.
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
        // The descriptor is gone even though close failed, so -1 is passed: closing the number
        // again could hit a file opened since.
        dropHiddenFile(-1, temp);
        errno = err;
        return false;
    }
    return true;
}

namespace {
bool misled = false;
} // namespace

bool stillNamed(const char* path, const struct stat& mine) {
    struct stat named;
    return ::lstat(path, &named) == 0 && S_ISREG(named.st_mode) &&
           named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
}

int renameHiddenFile(const char* temp, const struct stat& mine, const char* target,
                     RenameHow how) {
    misled = false;
    if (!stillNamed(temp, mine)) {
        misled = true;
        return EBUSY;
    }
    int r = retried([&] {
        return how == RenameHow::replace ? hostCalls::rename(temp, target)
                                         : hostCalls::renameNoReplace(temp, target);
    });
    if (r < 0)
        return errno;
    // Swapped between the look and the rename: what took the name is not
    // what was written.
    if (!stillNamed(target, mine)) {
        misled = true;
        return EBUSY;
    }
    return 0;
}

bool lastRenameMisled() {
    return misled;
}

std::uint8_t syncDirectory(const HostPath& dir) {
    int d =
        retried([&] { return hostCalls::open(dir.host(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (d < 0)
        return dosErrorFromErrno(errno, true);
    return syncAndCloseDirectory(d);
}

std::uint8_t syncAndCloseDirectory(int d) {
    int r = retried([&] { return hostCalls::fsync(d); });
    // Saved before close, which may overwrite it; it is looked at only when the sync failed.
    int err = errno;
    hostCalls::close(d);
    // Some file systems cannot sync a directory; the file itself is synced.
    if (r < 0 && err != EINVAL)
        return dosErrorFromErrno(err, true);
    return 0;
}
