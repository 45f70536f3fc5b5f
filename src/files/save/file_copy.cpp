#include "files/save/file_copy.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/host_calls.h"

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

namespace {
// A copy that the file system cannot make within itself (another file
// system, one without the call, a kernel without it): the bytes go through
// our memory instead.
bool copiesOnlyThroughMemory(int err) {
    return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP ||
           err == ENOTSUP || err == EBADF;
}
} // namespace

bool copyContents(int from, int to, off_t size) {
    // The kernel copies from the given place, so the position of `from`
    // (the held list's descriptor) needs no seek and stays as it was; on a
    // network share the server makes the copy. A file that grew meanwhile
    // is copied on to its end.
    off_t at = 0;
    std::size_t step = size > 0 ? static_cast<std::size_t>(size) : std::size_t{1} << 16;
    for (;;) {
        ssize_t n = retried([&] { return hostCalls::copyFileRange(from, &at, to, step); });
        if (n == 0)
            return true;
        if (n < 0 && (at != 0 || !copiesOnlyThroughMemory(errno)))
            return false;
        if (n < 0)
            break;
    }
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

bool takeOwnerAndMode(int fd, const struct stat& old) {
    struct stat mine;
    if (retried([&] { return hostCalls::fstat(fd, &mine); }) != 0)
        return false;
    return takeOwnerAndMode(fd, old, mine);
}

bool takeOwnerAndMode(int fd, const struct stat& old, const struct stat& mine) {
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        retried([&] { return hostCalls::fchown(fd, old.st_uid, old.st_gid); }) != 0) {
        if (errno != EPERM)
            return false;
        // Only root gives a file away, but a user may give it any group they
        // belong to: a list of a shared folder keeps its group, so that the
        // colleagues of that group can still open it. A group that is not
        // ours cannot be kept.
        if (mine.st_gid != old.st_gid &&
            retried([&] { return hostCalls::fchown(fd, static_cast<uid_t>(-1), old.st_gid); }) !=
                0 &&
            errno != EPERM)
            return false;
    }
    return retried([&] { return hostCalls::fchmod(fd, old.st_mode & 07777); }) == 0;
}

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
