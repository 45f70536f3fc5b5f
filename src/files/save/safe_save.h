#pragma once
// The safe save of a file by its DOS name (files/dos_paths.h): the new text
// goes to a new hidden file beside the old one, which it replaces only when
// the whole text is on disk. A power loss or a kill at any moment leaves
// either the old file or the whole new one, never a part. One safe save is
// under way at a time; the text writing (files/text/text_writing.h) drives it.
//
// Every save of an existing file first keeps the file as it was as its .BAK
// beside it (KLNE3B_.SDF: KLNE3B_.BAK), one generation, by the same steps; a
// .BAK that cannot be kept does not stop the save (lastSaveNotes tells).
//
// Where the folder refuses the new hidden file but the file itself may be
// written, the save writes in place: first a rescue copy of the old file
// (files/save/rescue_path.h), synced, then the new text over the file, cut to its
// length and synced.
//
// A rescue save writes a list that could not be saved to its own file into
// the rescue folder instead, under a name of its own with the date and time.
//
// The steps are the units beside this one: the hidden file of the new text
// (files/save/hidden_file.h), what it takes from the old file (files/save/file_copy.h),
// the .BAK (files/save/backup_file.h) and the files of the rescue folder
// (files/save/rescue_file.h).

#include <cstdint>
#include <string_view>

#include "files/dos_paths.h"
#include "files/save/rescue_path.h"

// Starts the save: creates the new file with the old one's owner, permissions
// and extended attributes (a new file gets what a plain create would give it)
// and gives its descriptor. A file that is a symbolic link is replaced at its
// target; one that may not be written is refused; the loaded list
// (files/save/held_list.h) is refused with sharingViolation when its name no
// longer leads to the file that was loaded, as it was. Temporary files that
// an earlier, killed save of the same file left behind are removed. 0 or a
// DOS error number; on an error nothing is left behind.
std::uint8_t startSafeSave(std::string_view name, int& fd);

// The next save (only that one) makes a new file and replaces nothing: it
// fails with fileExists when a file of that name is there at its start, or
// was put there while the new file was written.
void createOnlyAtNextSave();

// The next save (only that one) leaves the .BAK as it is and keeps no new
// one: for a .BAK that still holds what a later version lost.
void leaveBackupAtNextSave();

// Starts a rescue save of the list `listName` (a DOS name): a new file in the
// rescue folder at `place` (files/save/rescue_path.h), made with its folders
// where they are missing, readable by the user only. 0 or a DOS error number.
std::uint8_t startRescueSave(std::string_view listName, int& fd, RescuePlace place);

// Ends the save with the whole text written to fd: syncs it, closes it and
// renames it over the old file (a rescue file under the first free name),
// then syncs the directory; written in place, the file is cut to the text's
// length and synced. 0, or the DOS error of the first failure; a failure
// before the rename keeps the old file and removes the new one.
std::uint8_t commitSafeSave(int fd);

// Drops the new text: fd is closed and the new file removed, so the old file
// is all that is left. (Written in place, the rescue copy holds the old
// file.)
void abandonSafeSave(int fd);

// What the last save (or rescue save) did besides its result.
struct SaveNotes {
    // The .BAK's name beside the saved file, "" when there was no old file to
    // keep; 0 or the DOS error of the failure to keep it, and its errno.
    char backupName[256];
    std::uint8_t backupError;
    int backupHostError;
    // The .BAK was left as it was, as asked (leaveBackupAtNextSave).
    bool backupLeft;
    // The folder refused a new file: the text went over the file in place,
    // after a rescue copy of the old one at `oldCopy`.
    bool inPlace;
    HostPath oldCopy;
    // The file that holds the new text once the save is committed: the saved
    // file, or the rescue file.
    HostPath written;
    // The save failed because a name in the folder led to another file than
    // the one written (someone else renamed or replaced it meanwhile): the
    // file's name may now lead elsewhere (files/save/hidden_file.h).
    bool nameChanged;
};
const SaveNotes& lastSaveNotes();
