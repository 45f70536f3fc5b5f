#pragma once
// The program's save of the grade list to `gradeList.fileName`, with its
// screens.

// Writes the list in the file layout, dated today, with "SCHRIJVEN VAN" and
// the name on the message line meanwhile. The old file is replaced only when
// the whole new text is on disk, and the file as it was is kept as the
// list's .BAK; any failure shows "FOUTMELDING :" and the DOS error number,
// leaves the old file as it was and keeps `ui.modified` set, and the list
// goes to a rescue file instead (once for each loaded list). What became of
// the changes is told after the program's end when it is not the plain
// save: a rescue, a save in place, a .BAK that could not be kept. A list
// without students is not written.
void saveGradeList();

// Another list is in memory (loaded, or none at the start): a rescue file
// from now on is this one's.
void listLoaded();

// A run of the program starts: no list is rescued or lost yet.
void runStarted();

// What became of the changes of this run, as the program's exit status: 0
// when every change is in its list, rescuedExitCode when some went to a
// rescue file, lostExitCode when some could not be kept anywhere (the worse
// wins).
constexpr int rescuedExitCode = 3;
constexpr int lostExitCode = 4;
int runExitStatus();
