#include "files/save/list_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/host_calls.h"

namespace {

// Errors of a lock request that mean the file system keeps no locks (or this
// kind of lock): the file is used unlocked, as before locks were taken.
bool noLocksHere(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP || err == EINVAL ||
           err == ENOSYS;
}

// Another open file holds a lock that conflicts.
bool heldByAnother(int err) {
    return err == EAGAIN || err == EACCES;
}

// A lock on the whole file, for reading or writing, that does not wait; a
// list's lock ends at listLockEnd, where the note of its holder begins.
int lockWhole(int fd, short type, off_t length = 0) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = length; // 0: to the end, however far the file grows
    request.l_pid = 0; // must be 0 for an open-file-description lock
    return retried([&] { return hostCalls::fcntlLock(fd, F_OFD_SETLK, &request); });
}

int openRetried(const char* path, int flags) {
    return retried([&] { return hostCalls::open(path, flags); });
}

int fstatRetried(int fd, struct stat* st) {
    return retried([&] { return hostCalls::fstat(fd, st); });
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileIdentity identityOf(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    return id;
}

bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// Whether `path` leads to the open file `fd` (symbolic links followed when
// `follow`). A look-up, as name lookups are, not a call whose failure is
// anyone's to report: a failure only answers no.
// `open` gets the open file's status.
bool pathLeadsTo(const char* path, int fd, bool follow, struct stat& open) {
    struct stat named;
    if ((follow ? ::stat(path, &named) : ::lstat(path, &named)) != 0)
        return false;
    if (::fstat(fd, &open) != 0)
        return false;
    return sameFile(named, open);
}

bool pathLeadsTo(const char* path, int fd, bool follow) {
    struct stat open;
    return pathLeadsTo(path, fd, follow, open);
}

// The same for a file whose status is known already.
bool pathLeadsTo(const char* path, const struct stat& open) {
    struct stat named;
    return ::stat(path, &named) == 0 && sameFile(named, open);
}

// The open file is a regular file, by its status; a failing status says
// nothing, and the caller's outcome stands.
bool isNoFile(int fd) {
    struct stat st;
    return fstatRetried(fd, &st) == 0 && !S_ISREG(st.st_mode);
}

// A save that renames its new file over the list between our open and our
// lock leaves us with the old one; a few tries find the new one.
constexpr int lockTries = 8;

} // namespace

bool listFileLockedByOther(const char* path) {
    int fd = openRetried(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool held = false;
    if (fstatRetried(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // A lock for reading would clash with a lock for writing only.
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    hostCalls::close(fd);
    return held;
}

LockOutcome lockListFile(const char* path, ListLock& lock, int& err) {
    unlockListFile(lock);
    constexpr int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    for (int attempt = 0; attempt < lockTries; ++attempt) {
        bool writable = true;
        int fd = openRetried(path, O_RDWR | common);
        if (fd < 0 && errno == EISDIR) {
            err = EISDIR;
            return LockOutcome::notAFile;
        }
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
            writable = false;
            fd = openRetried(path, O_RDONLY | common);
        }
        if (fd < 0) {
            err = errno;
            return LockOutcome::failed;
        }
        // The lock first, then one status after it for every check: a FIFO
        // or device locked for that moment is let go at once, and its lock
        // keeps nobody from a list.
        bool locked = true;
        if (lockWhole(fd, writable ? F_WRLCK : F_RDLCK, listLockEnd) != 0) {
            int e = errno;
            if (heldByAnother(e) || !noLocksHere(e)) {
                bool noFile = isNoFile(fd);
                hostCalls::close(fd);
                if (noFile) {
                    err = EACCES;
                    return LockOutcome::notAFile;
                }
                err = heldByAnother(e) ? EAGAIN : e;
                return heldByAnother(e) ? LockOutcome::busy : LockOutcome::failed;
            }
            locked = false;
        }
        // Taken after the lock: what the list is from now on.
        struct stat st;
        if (fstatRetried(fd, &st) != 0) {
            err = errno;
            hostCalls::close(fd);
            return LockOutcome::failed;
        }
        if (!S_ISREG(st.st_mode)) {
            hostCalls::close(fd);
            err = EACCES;
            return LockOutcome::notAFile;
        }
        if (!pathLeadsTo(path, st)) {
            hostCalls::close(fd);
            continue; // the name went to another file meanwhile
        }
        lock.fd = fd;
        lock.locked = locked;
        lock.writable = writable;
        lock.status = st;
        lock.identity = identityOf(st);
        err = 0;
        return LockOutcome::held;
    }
    err = EAGAIN;
    return LockOutcome::busy;
}

void unlockListFile(ListLock& lock) {
    // Closing the last descriptor ends the lock. Nothing was written through
    // it, so its close has nothing to report.
    if (lock.fd >= 0)
        ::close(lock.fd);
    lock.fd = -1;
    lock.locked = false;
    lock.writable = false;
    lock.status = {};
    lock.identity = FileIdentity{};
}

bool identityOfOpenFile(int fd, FileIdentity& identity) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    identity = identityOf(st);
    return true;
}

bool stillTheSameFile(const FileIdentity& identity, const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0)
        return false;
    return stillTheSameFile(identity, st);
}

bool stillTheSameFile(const FileIdentity& identity, const struct stat& status) {
    errno = 0;
    return sameIdentity(identityOf(status), identity);
}

bool claimNewFile(int fd, const char* path) {
    struct stat status;
    return claimNewFile(fd, path, status);
}

bool claimNewFile(int fd, const char* path, struct stat& status) {
    if (lockWhole(fd, F_WRLCK) != 0 && heldByAnother(errno))
        return false;
    // A clean-up that held it meanwhile has removed it.
    return pathLeadsTo(path, fd, false, status);
}

bool removeIfAbandoned(const char* path) {
    int fd = openRetried(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    if (fd < 0) {
        // Another user's file we may not open: only its age can tell.
        if (errno != EACCES || ::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) ||
            std::time(nullptr) - st.st_mtime < unlockedAge)
            return false;
        return ::unlink(path) == 0;
    }
    bool removed = false;
    if (fstatRetried(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bool mayGo;
        if (lockWhole(fd, F_WRLCK) == 0)
            mayGo = true;
        else if (noLocksHere(errno))
            mayGo = std::time(nullptr) - st.st_mtime >= unlockedAge;
        else
            mayGo = false; // held by its writer, or we cannot tell
        // Removed while held, and only when the name still leads to it.
        if (mayGo && pathLeadsTo(path, fd, false))
            removed = ::unlink(path) == 0;
    }
    hostCalls::close(fd);
    return removed;
}

LockSeen lockOnFile(const char* path, int& err) {
    err = 0;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return LockSeen::unknown;
    }
    struct flock request {};
    request.l_type = F_WRLCK; // conflicts with every lock, for reading too
    request.l_whence = SEEK_SET;
    int got = ::fcntl(fd, F_OFD_GETLK, &request);
    err = got == 0 ? 0 : errno;
    ::close(fd);
    if (got != 0)
        return LockSeen::unknown;
    return request.l_type == F_UNLCK ? LockSeen::free : LockSeen::held;
}
