#pragma once
// The permissions of the files that carry grades out of a list: reports,
// exports, PDFs. Grades are personal data, so such a file is made no more
// open than the list its grades come from (its owner reads and writes it;
// the group and the others get at most the list's read and write bits for
// them), and readable by its owner only where there is no list to follow; the
// umask and a folder's default ACL narrow that as for any new file. An
// output that is there already keeps the mode it has: it is written into, or
// replaced with its mode kept (files/save/file_replacement.h).
//
// What counts is what others can reach, not the bits alone: a list of mode
// 0644 in a class folder of mode 2770 can be read by its group only. So the
// others' bits are kept only when every folder on the list's path lets the
// others through (search permission), and the group's bits only when every
// folder lets the list's group through and the output, by where it is made,
// gets the list's group and is reached by that group as well.

#include <sys/stat.h>

// The list whose grades the outputs hold from now on, by its mode alone.
void rememberOutputSource(const struct stat& list);

// The same, with the list's host path, so that what others can reach
// through its folders counts.
void rememberOutputSource(const struct stat& list, const char* listPath);

// No list any more: new outputs are their owner's alone.
void forgetOutputSource();

// The mode to create a new output with, following the remembered list, or
// 0600.
mode_t newOutputMode();

// The same for a new output at the host path `outputPath`: the group's bits
// only where the output gets the list's group and that group reaches it.
mode_t newOutputMode(const char* outputPath);

// The rule for a given list's status by its bits alone, nullptr for none.
mode_t outputModeFor(const struct stat* list);
