#pragma once
// One program per grade list: an advisory lock on the list file, held from
// its load until the list is left, and the identity of the file as it was
// locked, so that a save can tell whether the name still leads to it.
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK) on every
// byte a list can have (up to listLockEnd, far beyond any list); beyond it
// lies the note of who holds the list (files/save/holder_note.h). It belongs
// to the open file, not to the process or the name: it is gone when its
// descriptor is closed or the program dies, whatever killed it,
// and NFS and SMB carry it to the server, where another machine sees it too.
// A file system without locks opens the list as before, unlocked.
//
// The same kind of lock marks a save's hidden temporary file as being written,
// so that the clean-up of files left by killed saves removes only files that
// no living program writes.
//
// Paths are host paths; symbolic links are followed.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

// What a file was: the same file (device, inode) with the same size and time
// of its last change.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

constexpr off_t listLockEnd = off_t{1} << 61;

struct ListLock {
    int fd = -1;         // the open list file; -1 when none is held
    bool locked = false; // false when the file system has no locks
    bool writable = false; // opened for writing: false for a list that may only be read
    struct stat status {}; // the list's status as it was locked (its mode and group)
    FileIdentity identity;
};

enum class LockOutcome : unsigned char {
    held,        // the list is open and locked (or open unlocked: no locks here)
    busy,        // another program holds the list
    notAFile,    // a directory, FIFO or device: never a list
    failed,      // the open failed; the reason is in `err`
};

// Opens the list file at `path` and locks it as a whole: for writing where it
// may be written, for reading where it may only be read (so a writer elsewhere
// waits for it, and it for a writer). A lock held already by `lock` is let go
// first. On `held`, `lock` holds the open file and its identity; otherwise it
// holds nothing and `err` is the errno of the failure (EAGAIN for busy).
LockOutcome lockListFile(const char* path, ListLock& lock, int& err);

// Whether another program holds the list at `path` to change it (a lock for
// writing), looked at without taking a lock or opening it for writing. False
// also where it cannot be looked at.
bool listFileLockedByOther(const char* path);

// Lets the list go: the lock and its open file. Nothing when none is held.
void unlockListFile(ListLock& lock);

// The identity of an open file; false when fstat fails (errno is set).
bool identityOfOpenFile(int fd, FileIdentity& identity);

// True when `path` still leads to the file of `identity`, unchanged. False with
// errno 0 when it leads to another file or the file changed, with errno set
// when `path` cannot be looked at.
bool stillTheSameFile(const FileIdentity& identity, const char* path);
// The same for the status the caller has just taken of that path.
bool stillTheSameFile(const FileIdentity& identity, const struct stat& status);

// Marks a file that the caller has just created under the name `path` as
// being written. False when the mark cannot be held: another program's
// clean-up took the file away or holds it; the caller then makes another.
// A file system without locks always gives true.
bool claimNewFile(int fd, const char* path);
// The same; `status` gets the file's status as it was claimed.
bool claimNewFile(int fd, const char* path, struct stat& status);

// The clean-up of files left by killed saves: removes the file at `path`
// when no living program writes it, and says whether it did. The file is
// held while it is removed, so a program that is just making it finds its
// mark gone and makes another. Where the file system has no locks, only a
// file untouched for `unlockedAge` seconds counts as left behind.
constexpr std::time_t unlockedAge = 600;
bool removeIfAbandoned(const char* path);

// Whether another open file holds a lock on the file at `path` (a program or
// command that has the list): open for reading only to ask, never locked.
enum class LockSeen : unsigned char { free, held, unknown };
LockSeen lockOnFile(const char* path, int& err);
