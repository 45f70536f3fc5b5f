#pragma once
// Loading the grade list named in `gradeList.fileName`.

// Clears the list and reads the file. A good load ends on the summary screen
// with `ui.errorCode` 0; a failed one on the error screen with the DOS error
// number, 3 (no students, or no separator before the end of the file) or 106
// (more than 40 students or 30 grades). Any key but Enter on the error screen
// ends the program.
void loadGradeList();
