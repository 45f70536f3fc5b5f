#pragma once
// Main menu choice 1: add a work or change one, then enter its grades.
//
// A new work is appended with the placeholder title "*NIEUW WERK*" and
// today's date; the picker then offers it or any existing work. The chosen
// work's title, date and weight are edited, summarised and, on J, accepted:
// an accepted existing work drops the new one again. A weight above 0 leads
// into grade entry for that work over all students; the weight 0 removes the
// work with its grades and moves the later works down. With 30 works no work
// is added: a message says so.

// Returns with `ui.lastKey` a blank; `ui.modified` is set unless the list
// already held 30 works.
void addWork();
