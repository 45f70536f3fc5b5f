#pragma once
// What a new version of a file takes from the old one: its bytes (for a copy
// of it), its owner and permissions, its extended attributes. Every call goes
// through the host calls (files/host_calls.h) and is repeated while a signal
// interrupts it.

#include <sys/stat.h>

#include <cstddef>

// Writes all the bytes; false with errno (ENOSPC for a write that takes
// nothing).
bool writeWhole(int fd, const char* data, std::size_t length);

// Copies the whole of the open file `from`, from its start, to `to` (at its
// position); false with errno. The position of `from` is left alone where
// the file system copies within itself, which it is asked to do first, for
// `size` bytes at a time (the size the file had, where the caller knows it).
bool copyContents(int from, int to, off_t size = 0);

// The new file gets the old one's owner and group (where we may give them:
// root may; others keep their own owner, and the old group where they belong
// to it) and permissions; false with errno. `mine` is the new file's status
// where the caller has it (files/save/hidden_file.h: makeHiddenFile).
bool takeOwnerAndMode(int fd, const struct stat& old);
bool takeOwnerAndMode(int fd, const struct stat& old, const struct stat& mine);

// The old file's extended attributes (ACLs among them) go to the new one, as
// far as they fit the buffers and the file system takes them. Best effort:
// the text is what must be saved.
void copyExtendedAttributes(int from, int to);
