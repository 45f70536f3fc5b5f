#pragma once
// The safe save of a file by its DOS name (files/dos_paths.h): the new text
// goes to a new hidden file beside the old one, which it replaces only when
// the whole text is on disk. A power loss or a kill at any moment leaves
// either the old file or the whole new one, never a part. One safe save is
// under way at a time; the text writing (files/text_writing.h) drives it.

#include <cstdint>
#include <string_view>

// Starts the save: creates the new file with the old one's owner and
// permissions (a new file gets what a plain create would give it) and gives
// its descriptor. A file that is a symbolic link is replaced at its target;
// one that may not be written is refused. Temporary files that an earlier,
// killed save of the same file left behind are removed. 0 or a DOS error
// number; on an error nothing is left behind.
std::uint8_t startSafeSave(std::string_view name, int& fd);

// Ends the save with the whole text written to fd: syncs it, closes it and
// renames it over the old file, then syncs the directory. 0, or the DOS
// error of the first failure; a failure before the rename keeps the old file
// and removes the new one.
std::uint8_t commitSafeSave(int fd);

// Drops the new text: fd is closed and the new file removed, so the old file
// is all that is left.
void abandonSafeSave(int fd);
