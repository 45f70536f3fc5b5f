#pragma once
// The rescue files of a list found again, in every place a rescue of it may
// have gone (files/save/rescue_path.h): the state folder, beside the list
// (hidden, ".KLNE3B_-2027-01-05_04-30-00.rescue") and the user's folder
// under /var/tmp. Only plain files of this user count, in folders that are
// still private where they should be: anyone of a class folder's group can
// put a file of any name beside the list, and such a file is no rescue of
// ours to take back.
//
// Rescue files in the state folder and under /var/tmp are known by the
// list's file name alone: a list of the same name in another folder finds
// them too, which the command `kwanto-list rescue` shows by what differs.

#include <sys/stat.h>

#include <ctime>
#include <string_view>

#include "files/dos_paths.h"

struct FoundRescue {
    HostPath path;           // the rescue file, by its whole path
    struct timespec made {}; // its last change: when the rescue was made
    dev_t device = 0;
    ino_t inode = 0;
};

// Calls `found` for each rescue file of the list `listName` (a DOS name in
// the current folder), in no particular order.
void findRescues(std::string_view listName, void (*found)(const FoundRescue&, void*),
                 void* context);

// The newest rescue of the list that was made after the list's file was last
// changed: one that holds changes the list may not have. False when there is
// none (or the list's file is not there).
bool newerRescue(std::string_view listName, FoundRescue& newest);

// When the list's file `listName` was last changed; false when it cannot be
// looked at.
bool listChangedAt(std::string_view listName, struct timespec& when);

// Whether a is later than b.
bool laterThan(const struct timespec& a, const struct timespec& b);

// Whether `name` is the name of a rescue file of the list whose file is
// named `listBase` (no folders), as a rescue folder holds it (`hidden`
// false: "KLNE3B_-<stamp>.SDF") or beside the list (`hidden` true:
// ".KLNE3B_-<stamp>.rescue", also without the dot as older rescues were
// named), the letters in any case.
bool isRescueName(std::string_view name, std::string_view listBase, bool hidden);
