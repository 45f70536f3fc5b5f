/*
 * Numbers every host call made through the wrappers and lets a test upset a chosen one. Each
 * wrapper gives its name to nextCall, which counts it and looks for a plan with that number; the
 * answer tells the wrapper whether to fail, shorten or simply go on to the host. The hostFaults
 * functions fill and clear the same static tables, so plans are laid after reset and before the
 * calls they aim at.
 */
#include "files/host_calls.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

enum class Fault : unsigned char { none, fail, shortWrite, kill, action };

struct PlannedFault {
    unsigned call;
    Fault fault;
    int err;
    void (*action)() = nullptr;
};

constexpr std::size_t maxPlanned = 16;
constexpr unsigned maxNamed = 4096;

PlannedFault planned[maxPlanned];
std::size_t plannedCount = 0;
unsigned callCounter = 0;
// Pointers alone, not copies: the wrappers pass string literals, which last as long as the
// program.
const char* names[maxNamed];

// With 16 plans held, a further one is dropped without any sign.
void plan(unsigned call, Fault fault, int err) {
    if (plannedCount < maxPlanned)
        planned[plannedCount++] = {call, fault, err};
}

// Counts the call and gives the fault planned for it; for a failing call
// errno is set.
Fault nextCall(const char* name) {
    ++callCounter;
    // Later calls are still counted and can still meet a plan; only their names go unrecorded.
    if (callCounter <= maxNamed)
        names[callCounter - 1] = name;
    for (std::size_t i = 0; i < plannedCount; ++i) {
        // The first plan laid for a number wins; a second for the same number is not reached.
        if (planned[i].call != callCounter)
            continue;
        if (planned[i].fault == Fault::fail)
            errno = planned[i].err;
        if (planned[i].fault == Fault::kill)
            ::kill(::getpid(), SIGKILL);
        if (planned[i].fault == Fault::action) {
            // The counter has already moved, so wrapped calls made inside the action take the
            // numbers after this one.
            planned[i].action();
            return Fault::none;
        }
        return planned[i].fault;
    }
    return Fault::none;
}

} // namespace

namespace hostCalls {

int open(const char* path, int flags, mode_t mode) {
    if (nextCall("open") == Fault::fail)
        return -1;
    return ::open(path, flags, mode);
}

ssize_t read(int fd, void* buffer, std::size_t count) {
    if (nextCall("read") == Fault::fail)
        return -1;
    return ::read(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (nextCall("read") == Fault::fail)
        return -1;
    return ::pread(fd, buffer, count, offset);
}

ssize_t write(int fd, const void* buffer, std::size_t count) {
    Fault f = nextCall("write");
    if (f == Fault::fail)
        return -1;
    // Half is rounded down: 5 bytes become 2. A count of 1 stays whole, as its half would be 0 and
    // bring a caller's loop no further.
    if (f == Fault::shortWrite && count >= 2)
        count /= 2;
    return ::write(fd, buffer, count);
}

off_t lseek(int fd, off_t offset, int whence) {
    if (nextCall("lseek") == Fault::fail)
        return -1;
    return ::lseek(fd, offset, whence);
}

int fsync(int fd) {
    if (nextCall("fsync") == Fault::fail)
        return -1;
    return ::fsync(fd);
}

int close(int fd) {
    if (nextCall("close") == Fault::fail) {
        // A close that fails has still released the descriptor, as on Linux.
        int err = errno;
        ::close(fd);
        // The real close may change errno, so the planned value is put back.
        errno = err;
        return -1;
    }
    return ::close(fd);
}

int fstat(int fd, struct stat* status) {
    if (nextCall("fstat") == Fault::fail)
        return -1;
    return ::fstat(fd, status);
}

int lstat(const char* path, struct stat* status) {
    if (nextCall("lstat") == Fault::fail)
        return -1;
    return ::lstat(path, status);
}

int fchmod(int fd, mode_t mode) {
    if (nextCall("fchmod") == Fault::fail)
        return -1;
    return ::fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    if (nextCall("fchown") == Fault::fail)
        return -1;
    return ::fchown(fd, owner, group);
}

int ftruncate(int fd, off_t length) {
    if (nextCall("ftruncate") == Fault::fail)
        return -1;
    return ::ftruncate(fd, length);
}

int renameNoReplace(const char* from, const char* to) {
    if (nextCall("rename") == Fault::fail)
        return -1;
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int fcntlLock(int fd, int cmd, struct flock* lock) {
    if (nextCall("lock") == Fault::fail)
        return -1;
    return ::fcntl(fd, cmd, lock);
}

ssize_t copyFileRange(int from, off_t* fromOffset, int to, std::size_t count) {
    Fault f = nextCall("copy");
    if (f == Fault::fail)
        return -1;
    if (f == Fault::shortWrite && count >= 2)
        count /= 2;
    // The null makes the host use and advance the position of `to`; *fromOffset is advanced by the
    // bytes copied.
    return ::copy_file_range(from, fromOffset, to, nullptr, count, 0);
}

int rename(const char* from, const char* to) {
    if (nextCall("rename") == Fault::fail)
        return -1;
    return ::rename(from, to);
}

} // namespace hostCalls

namespace hostFaults {

void reset() {
    // The names can stay: callName and lastCallNamed look no further than callCounter.
    plannedCount = 0;
    callCounter = 0;
}

void failCall(unsigned call, int err) {
    plan(call, Fault::fail, err);
}

void shortWrite(unsigned call) {
    plan(call, Fault::shortWrite, 0);
}

void killAt(unsigned call) {
    plan(call, Fault::kill, 0);
}

void runBefore(unsigned call, void (*action)()) {
    if (plannedCount < maxPlanned)
        planned[plannedCount++] = {call, Fault::action, 0, action};
}

unsigned calls() {
    return callCounter;
}

const char* callName(unsigned call) {
    return call >= 1 && call <= maxNamed && call <= callCounter ? names[call - 1] : "";
}

unsigned lastCallNamed(const char* name) {
    // After 5000 calls the search starts at 4096, the last number whose name is kept. It ends when
    // k reaches 0, before the unsigned value could wrap.
    for (unsigned k = callCounter < maxNamed ? callCounter : maxNamed; k >= 1; --k)
        if (std::strcmp(names[k - 1], name) == 0)
            return k;
    return 0;
}

} // namespace hostFaults
