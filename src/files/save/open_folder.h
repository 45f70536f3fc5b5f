#pragma once
// Folders where others may swap the files being written: in a folder that
// its group (or everyone) may write and that has no sticky bit, anyone who
// may write it can rename, remove and replace any name in it, also the
// hidden file of a save (files/save/hidden_file.h). The saves check each
// name before and after their renames; this tells the user, so that an
// administrator can close the folder.

// Whether the folder `dir` may be written by others than its owner (its
// group or everyone) without the sticky bit: they may then rename, remove
// and replace any file in it, also one being written.
bool folderOpenToOthers(const char* dir);

// Tells that once for each such folder (after the end in the program, on
// standard error in a command, through hostNoteForEnd), with what an
// administrator does about it.
void noteOpenFolder(const char* dir);
