#pragma once
// The program's save of the grade list to `gradeList.fileName`, with its
// screens.

// Writes the list in the file layout, dated today, with "SCHRIJVEN VAN" and
// the name on the message line meanwhile. The old file is replaced only when
// the whole new text is on disk; any failure shows "FOUTMELDING :" and the
// DOS error number, leaves the old file as it was and keeps `ui.modified`
// set. A list without students is not written.
void saveGradeList();
