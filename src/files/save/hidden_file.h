#pragma once
// The hidden file that a new version of a file is written to beside it, until
// it takes the old one's place: ".<name>.XXXXXX.kwanto-tmp", never taken for
// a list file, readable by its owner only (unless it is made with the mode of
// a new file, see makeHiddenFile), and marked as being written
// (files/save/list_lock.h) while its program lives, so that the clean-up of files
// that killed saves left behind takes only those nobody writes.
//
// Every call goes through the host calls (files/host_calls.h) that the fault
// tests break, and is repeated while a signal interrupts it.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string_view>

#include "files/dos_paths.h"

// Makes a new hidden file for the file `base` in `dir`, open for reading and
// writing; `temp` holds its path. It is created with `mode`, which the umask
// or the folder's default ACL narrow as for any new file: the version of a
// file that is not there yet is made with the mode it is to have, so that
// what the folder's ACL gives the group is not taken back by a chmod. The
// descriptor, or -1 with errno (`temp` empty).
int makeHiddenFile(const HostPath& dir, std::string_view base, HostPath& temp,
                   mode_t mode = 0600);

// The same, with the new file's status as it was made (its owner and group
// among it) in `status`.
int makeHiddenFile(const HostPath& dir, std::string_view base, HostPath& temp, mode_t mode,
                   struct stat& status);

// Drops a hidden file: fd closed (unless it is below 0) and the file removed.
void dropHiddenFile(int fd, HostPath& temp);

// Removes the hidden files of the file `base` in `dir` (and of `otherBase`,
// when given) that an earlier save left behind (the program was killed while
// saving) and that no living program writes. Housekeeping: failures are
// ignored.
void removeStaleTemps(const HostPath& dir, std::string_view base,
                      std::string_view otherBase = {});

// The same clean-up from a reading of the folder that was made anyway (the
// look-up of the file's name, files/dos_paths.h): noteStaleTemp, handed to
// that reading with a StaleTemps, notes the hidden files of up to two files
// it sees; removeNotedTemps then removes those that nobody writes, and reads
// the folder again only when it saw more than it could note.
struct StaleTemps {
    std::string_view bases[2];
    char names[8][256];
    std::size_t count;
    bool more;
};
void noteStaleTemp(std::string_view entry, void* staleTemps);
void removeNotedTemps(const HostPath& dir, StaleTemps& temps);

// Syncs and closes the hidden file; false with errno (and the file dropped).
bool syncAndClose(int fd, HostPath& temp);

// In a folder that others may write, they can rename, remove and replace any
// name in it at any moment, also the hidden file's. What was written went
// through the hidden file's own descriptor; its name is renamed into place
// only while it still leads to that file (`mine`: its status, by fstat), and
// the name it took is looked at again after the rename. EBUSY (which the DOS
// errors call a sharing violation) when either name led elsewhere:
// lastRenameMisled() then tells, until the next rename. Otherwise 0 or the
// rename's errno. `how` is the rename to make: hostCalls::rename, or one that
// never replaces a file.
enum class RenameHow : unsigned char { replace, noReplace };
int renameHiddenFile(const char* temp, const struct stat& mine, const char* target,
                     RenameHow how = RenameHow::replace);
bool lastRenameMisled();

// Whether the name `path` leads (without following a link) to the regular
// file of status `mine`. A look-up, not a call whose failure is reported: a
// failing lstat answers no.
bool stillNamed(const char* path, const struct stat& mine);

// Makes the directory entry of a rename in `dir` durable: 0 or a DOS error
// number. A file system that cannot sync a directory counts as done.
std::uint8_t syncDirectory(const HostPath& dir);
// The same for a directory open as `d`, which it closes.
std::uint8_t syncAndCloseDirectory(int d);
