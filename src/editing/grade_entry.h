#pragma once
// Grade entry: choose a student or a work, then walk through the other kind
// entering grades while both weighted averages follow.

// Main menu choices 2 (one student through all works) and 3 (one work
// through all students); `ui.lastKey` holds "2" or "3" on entry.
void gradeEntry();
