#pragma once
// Who has a list open, so that a colleague whose program or command is
// refused the list learns whose it is. The lock (files/save/list_lock.h)
// decides who may have the list; the note only tells.
//
// The note comes in two forms, read in this order:
// - on the list itself: a second lock that the holder takes on the list, on
//   a byte range beyond every byte a list can have, whose place and length
//   say the account, the process and the time it was taken. One call, never
//   half there, nothing written to the disk, and it goes with the list's
//   lock whatever ends the program. Anyone who may read the list may take
//   such a lock, so it counts only when its process can be looked at (it is
//   this kernel's lock, so its process is on this host): alive, started
//   before the note, a KWANTO program, running as the account the note
//   names, and, where the reader may look into it (the same account, or
//   root), holding the list open. A note whose process runs as another
//   account is told as not theirs, with that account.
// - beside the list, the file ".KLNE3B_.SDF.kwanto-holder" (the form of
//   older programs, still read): written where the file system keeps no
//   locks or other hosts share it (their readers could not look at our
//   process, but can see the note file's owner). Written whole before it gets
//   its name, removed when the list is let go. Anyone who may write the folder
//   may put one there, so it counts only when its file's owner is the account
//   it names; a note that names another is told as not theirs, with its
//   owner.
//
// Either says the user (by number, named by whoever reads it), the host, the
// process, the program and the time it was taken. A note whose process is
// gone from this host (a program that was killed) is stale and ignored.
// Writing and removing it is housekeeping: a list that takes no note simply
// has none.

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <string_view>

#include "files/save/list_lock.h"

struct HolderNote {
    char user[64] = {};
    char host[256] = {};
    // The program that holds it, by its executable's name ("kwanto",
    // "kwanto-list"); empty in a note that does not say.
    char program[32] = {};
    long pid = 0;
    std::time_t since = 0;
    unsigned long uid = 0; // the account named, when uidKnown
    bool uidKnown = false;
    bool onList = false; // the note on the list (an attribute), not beside it
    // False for a note that names someone it does not come from: `writer` is
    // then the account it does come from (the file's owner, or the account
    // its process runs as).
    bool theirs = true;
    char writer[64] = {};
    bool stale = false; // its process is gone (only read with evenStale)
};

// Puts this process's note beside the list at `listPath`, readable by those
// who may read the list (`list`, the list's status), in the list's group
// where we belong to it. True when the note is there; `written` is then
// the note file as it was written, for its removal.
bool writeHolderNote(const char* listPath, const struct stat& list, FileIdentity& written);

// Puts this process's note on the list open as `fd` (on the file system
// `device`), which it has locked (for writing when `forWriting`): true when
// it is there. It goes when the
// list's lock goes (the descriptor closed). False where the list lies on a
// file system that other hosts share, or the process or account does not fit
// the note.
bool writeHolderNoteOnList(int fd, dev_t device, bool forWriting);

// For measuring what the note costs a load (make bench): while off, no note
// is written, as in a folder that takes no new file. On from the start.
void writeHolderNotes(bool on);

// Removes the note beside `listPath` when it is still the file that this
// process wrote (`written`): a note that took its place (another program's,
// on a file system without locks) stays.
void removeHolderNote(const char* listPath, const FileIdentity& written);

// The note of the list at `listPath`, on it (where we may read it) or beside
// it: true when there is
// one that is not stale (with `evenStale`, a stale one too, marked so).
bool readHolderNote(const char* listPath, HolderNote& note, bool evenStale = false);

// Whether a note's process lives: on this host it is looked at, another
// host's cannot be.
enum class HolderProcess : unsigned char { alive, gone, elsewhere };
HolderProcess holderProcess(const HolderNote& note);

// The name of the account `uid`, or its number where the accounts do not
// know it (looked up through NSS: never at a load).
void accountName(unsigned long uid, char* out, std::size_t size);

// When the note was taken, as a message names it: "10:42" today, else
// "2026-12-24 10:42".
void holderSince(const HolderNote& note, char* text, std::size_t size);

// The temporary name a note beside the list `base` is written under
// (".<base>.kwanto-holder.<pid>"), for the clean-up of files left by killed
// programs; removeStaleNoteTemp removes one whose process is gone from this
// host or that is older than a note's writing could take.
bool isHolderNoteTemp(std::string_view entry, std::string_view base);
void removeStaleNoteTemp(const char* path);
