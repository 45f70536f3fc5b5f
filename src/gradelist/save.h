#pragma once
// Saving the grade list to `gradeList.fileName`.

// Writes the list in the file layout. The old file is replaced only when the
// whole new text is on disk; any failure shows "FOUTMELDING :" and the DOS
// error number, leaves the old file as it was and keeps `ui.modified` set.
// A list without students is not written.
void saveGradeList();
