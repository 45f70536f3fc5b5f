#pragma once
// Grade entry: choose a student or a work, then walk through the other kind
// entering grades while both weighted averages follow.
//
// The entry screen shows the current work in a box on rows 0 to 2, the
// current student in a box on rows 3 to 6, beside it the work's class average
// ("KL"), the student's average ("LL") and the three-character entry field
// ("IN"). Enter stores the cell and moves on, the Up and Down groups of keys
// store it and move back or forth, ESC leaves without storing the field.

#include <cstdint>

// Main menu choices 2 (one student through all works) and 3 (one work
// through all students); `ui.lastKey` holds "2" or "3" on entry. Returns with
// `ui.lastKey` ESC when the picker was left with ESC, a blank otherwise.
void gradeEntry();

// The entry screen, walking the list of `ui.currentKind` from its current
// entry (from 1 when that is past the count) until Enter on the last entry or
// ESC.
void gradeEntryScreen();

// One cell of the current student and work, until Enter or ESC; `ui.lastKey`
// holds the key that ended the edit (13 or 27).
void gradeEntryStep();

// The line of work n at (1, 1): letter, ':', title, date, weight and "x".
void showWorkLine(std::uint8_t n);

// The two lines of the current student at (1, 4) and (1, 5): name and
// number, label and extra.
void showStudentLines();
