#include "files/save/hidden_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/save/list_lock.h"

namespace {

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

} // namespace

int makeHiddenFile(const HostPath& dir, std::string_view base, HostPath& temp, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char random[tempRandomLength];
        for (char& c : random)
            c = randomNameChar();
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

void dropHiddenFile(int fd, HostPath& temp) {
    if (fd >= 0)
        hostCalls::close(fd);
    if (temp.length > 0)
        ::unlink(temp.text);
    temp.clear();
}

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
        if (joinHostPath(dir, entry->d_name, stale))
            removeIfAbandoned(stale.text);
    }
    ::closedir(d);
}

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
