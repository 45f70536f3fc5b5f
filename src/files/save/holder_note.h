#pragma once
// Who has a list open: a small note beside the list while a program holds it
// (".KLNE3B_.SDF.kwanto-holder"), so that a colleague whose program or
// command is refused the list learns whose it is. The lock
// (files/save/list_lock.h) decides who may have the list; the note only tells.
//
// The note is a few lines of text: the user (by number, named by whoever
// reads the note), the host, the process and the time it was taken. It is written beside the list and renamed into place,
// so a reader never sees half of one; it is removed when the list is let go.
// A note whose process is gone from this host (a program that was killed)
// is stale and ignored. Writing and removing it is housekeeping: a folder
// that takes no new file simply has no note.

#include <sys/stat.h>

#include <cstddef>
#include <ctime>

#include "files/save/list_lock.h"

struct HolderNote {
    char user[64] = {};
    char host[256] = {};
    // The program that holds it, by its executable's name ("kwanto",
    // "kwanto-list"); empty in a note that does not say.
    char program[32] = {};
    long pid = 0;
    std::time_t since = 0;
};

// Puts this process's note beside the list at `listPath`, readable by those
// who may read the list (`list`, the list's status), in the list's group
// where we belong to it. True when the note is there; `written` is then
// the note file as it was written, for its removal.
bool writeHolderNote(const char* listPath, const struct stat& list, FileIdentity& written);

// For measuring what the note costs a load (make bench): while off, no note
// is written, as in a folder that takes no new file. On from the start.
void writeHolderNotes(bool on);

// Removes the note beside `listPath` when it is still the file that this
// process wrote (`written`): a note that took its place (another program's,
// on a file system without locks) stays.
void removeHolderNote(const char* listPath, const FileIdentity& written);

// The note beside `listPath`: true when there is one that is not stale.
bool readHolderNote(const char* listPath, HolderNote& note);

// When the note was taken, as a message names it: "10:42" today, else
// "24-12-2026 10:42" (dd-mm-yyyy, as every date a command writes for a reader).
void holderSince(const HolderNote& note, char* text, std::size_t size);
