#pragma once
// The grade list the program has loaded, by its DOS name (files/dos_paths.h):
// locked from the load until the list is left (files/lock/list_lock.h), so that a
// second program on the same list is refused at its load, and remembered as
// the file that was loaded, so that a save can tell when the name has come to
// lead to another file or the file was changed meanwhile.

#include <cstdint>
#include <string_view>

#include "files/lock/holder_note.h"
#include "files/lock/list_lock.h"

// Opens and locks the list file `name` (a previous list is let go first),
// with a holder note beside it (files/lock/holder_note.h) until it is let go;
// outputs of its grades follow its permissions (files/output_mode.h) until it
// is forgotten.
// 0, or the DOS error: sharingViolation (32) when another program holds it,
// accessDenied for a directory, FIFO or device, fileNotFound, or the open's
// error. A file system without locks holds the list unlocked.
std::uint8_t holdListFile(std::string_view name);

// Ends the lock: the list is left. What the loaded file was is still known
// (a stop may yet save the list), until the next holdListFile or forgetList.
void releaseListFile();

// Lets the list go and forgets it.
void forgetListFile();

// The open list file when `name` is the held list, else -1. Reads through it
// read the file that was locked, whatever the name leads to meanwhile.
int heldListFd(std::string_view name);

// What the list file `name` was when it was loaded (or last saved); nullptr
// when `name` is not the loaded list.
const FileIdentity* loadedListIdentity(std::string_view name);

// After a save of `name` put a new file in its place: what that file is,
// for the next save of the loaded list. A name that is not the loaded
// list's is no concern here.
void listFileReplaced(std::string_view name, const FileIdentity& identity);

// The held list was opened for writing: false for a list that may only be
// read (or none held), whose changes no save can put in it.
bool heldListWritable();

// Who holds the list that the last holdListFile was refused
// (sharingViolation), by the holder's note; nullptr when no live note told.
const HolderNote* refusedListHolder();
