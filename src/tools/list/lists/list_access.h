#pragma once
// A command's list in gradeList: loaded from its folder by the program's own
// reader (gradelist/list_file.h), and saved back by its writer and the safe
// save, with every failure told on standard error.

#include <ctime>
#include <string>
#include <string_view>

#include "tools/list/lists/command_files.h"

// The folder and the name of the list at `path`: 0, or 2 after telling that
// the name is no list file name.
int listPlaceOf(const std::string& path, ListPlace& place);

// Loads the list `name` of the current folder into gradeList; `path` is how
// the user named it. 0, or the exit status after the reason was told: 1 when
// kwanto refuses the list (or, with `hold`, has it open), 2 when it cannot
// be read. With `hold` the list is held as the program holds a list it has
// loaded, so that the program cannot open it meanwhile; forgetListFile lets
// it go. With allowEmpty a list that has no students yet (as 'new' writes
// it without a roster) is taken too.
int loadListHere(const std::string& name, const std::string& path, bool hold = false,
                 bool allowEmpty = false);

// Whether loadListHere tells, on standard error, a rescue file of the list
// that is newer than the list (files/save/rescue_search.h), as it does unless
// told otherwise: the rescue command shows them itself.
void tellRescuesAtLoad(bool told);

// Tells on standard error a rescue file of the list `name` (in the current
// folder; `path` as the user named it) that is newer than the list, with the
// commands that show it and take it back.
void tellNewerRescue(const std::string& name, const std::string& path);

// A file's time of change as the commands show it, "2027-01-05 04:30:12".
std::string madeAt(const struct timespec& when);

// Loads a list's bytes (handed over on a pipe) into gradeList as the list
// `name` would be loaded from its file; `path` names it in messages. 0, or 1
// when kwanto refuses the list, after telling why.
int loadListBytes(const std::string& name, std::string_view bytes, const std::string& path);

// The bytes of the list `name` in the current folder, its name matched as
// the program matches it, whatever the case of its letters. False with the
// reason in `why`.
bool readListBytes(const std::string& name, std::string& bytes, std::string& why);

// The list at `path`, for the commands that only read it: the folder is
// entered for the load and left again.
int loadList(const std::string& path);

// How a command writes its list.
struct SaveChoice {
    // Write even where the list file holds now what the list would lose
    // (what 'check' reports as a loss); each loss is told.
    bool force = false;
    // A new list: a file of its name, there already or made meanwhile, is
    // never replaced.
    bool newFile = false;
};

// The one save of the commands: writes gradeList to its file in the current
// folder, dated today, through the list file layer's gate (nothing is
// written that the program would read back otherwise). Refused with 1, and
// nothing touched, when the gate finds a difference, when the file holds
// something that the write would lose (each one told) unless forced, or for
// a new list when a file of its name is there. A .BAK that holds what the
// file lost at an earlier write is kept as it is by a write that loses
// nothing. 0, 1, or 2 after the reason was told when the write fails; a .BAK
// that could not be kept and a save in place are told too.
int saveList(const std::string& shownPath, SaveChoice choice = {});
