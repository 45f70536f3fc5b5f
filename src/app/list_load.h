#pragma once
// The program's load of the grade list named in `gradeList.fileName`, with
// its screens.

// Clears the list and reads the file, with "LEZEN VAN" and the name on the
// message line meanwhile. The file is held (files/save/held_list.h) from here
// until the list is left; one that another program holds is not read and
// gives the sharing violation 32; the list is no longer modified. A good
// load ends on the summary screen with `ui.errorCode` 0; a failed one on the
// error screen with the DOS error number, 3 (no students, or no separator
// before the end of the file) or 106 (more than 40 students or 30 grades,
// each told first).
// Any key but Enter on the error screen ends the program.
void loadGradeList();
