#pragma once
// The host calls through which the file layer reaches the Linux file system,
// each behind one small wrapper: open, read (also the read at an offset,
// pread, counted as "read"), write, lseek, fsync, close,
// fstat, lstat, fchmod, fchown, ftruncate, rename (also the rename that never
// replaces a file, counted as "rename"), the lock of a file (fcntl's
// F_OFD_SETLK, counted as "lock") and the copy of a file's bytes within its
// file system (copy_file_range, counted as "copy"). Name lookups in directories, the making of
// folders and the removal of the file layer's own temporary files go to the
// host directly.
//
// The wrappers count their calls, so a test can plan a fault on call number k
// (counted from 1 after hostFaults::reset): the call then fails with a chosen
// errno without reaching the host (EINTR included), or a write writes only
// part of its bytes, or the process is killed by SIGKILL right before the
// call, as a crash at that point would leave things. With nothing planned
// every wrapper is the plain call.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace hostCalls {
int open(const char* path, int flags, mode_t mode = 0);
ssize_t read(int fd, void* buffer, std::size_t count);
ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t write(int fd, const void* buffer, std::size_t count);
off_t lseek(int fd, off_t offset, int whence);
int fsync(int fd);
int close(int fd);
int fstat(int fd, struct stat* status);
int lstat(const char* path, struct stat* status);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
int ftruncate(int fd, off_t length);
int rename(const char* from, const char* to);
// rename that fails with EEXIST where `to` exists (renameat2 RENAME_NOREPLACE).
int renameNoReplace(const char* from, const char* to);
// fcntl(fd, cmd, lock) for the record-lock commands.
int fcntlLock(int fd, int cmd, struct flock* lock);
// copy_file_range from `from` at *fromOffset to `to` at its position,
// counted as "copy"; a planned short write copies half of `count`.
ssize_t copyFileRange(int from, off_t* fromOffset, int to, std::size_t count);
} // namespace hostCalls

// A host call repeated while it is interrupted by a signal: its result, with
// errno set when that is an error (below 0).
template <typename Call> auto retried(Call call) {
    decltype(call()) r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

namespace hostFaults {
// Forgets every planned fault and counts from 0 again.
void reset();
// Call number `call` fails with errno `err` (it does not reach the host).
void failCall(unsigned call, int err);
// Call number `call`, when it is a write (or a copy) of two bytes or more,
// writes only the first half of them.
void shortWrite(unsigned call);
// The process is killed by SIGKILL when it is about to make call number
// `call`, so that call and everything after it never happen.
void killAt(unsigned call);
// `action` runs just before call number `call` is made (the call itself goes
// on): what another program might do at that moment, such as renaming a
// file in the folder.
void runBefore(unsigned call, void (*action)());
// Calls made since the last reset.
unsigned calls();
// The wrapper's name of call number `call` ("open", "write", ...), for the
// first 4096 calls after a reset; "" for others.
const char* callName(unsigned call);
// The number of the last call of that wrapper name since the reset; 0 when
// there was none.
unsigned lastCallNamed(const char* name);
} // namespace hostFaults
