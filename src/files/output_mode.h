#pragma once
// The permissions of the files that carry grades out of a list: reports,
// exports, PDFs. Grades are personal data, so such a file is made no more
// open than the list its grades come from (its owner reads and writes it;
// the group and the others get at most the list's read and write bits for
// them), and readable by its owner only where there is no list to follow; the
// umask and a folder's default ACL narrow that as for any new file. An
// output that is there already keeps the mode it has: it is written into, or
// replaced with its mode kept (files/save/file_replacement.h).

#include <sys/stat.h>

// The list whose grades the outputs hold from now on.
void rememberOutputSource(const struct stat& list);

// No list any more: new outputs are their owner's alone.
void forgetOutputSource();

// The mode to create a new output with, following the remembered list, or
// 0600.
mode_t newOutputMode();

// The same rule for a given list's status, nullptr for none.
mode_t outputModeFor(const struct stat* list);
