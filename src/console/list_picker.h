#pragma once
// The list picker: choose one student or one work on the small screen.
//
// A box of at most six rows on the left shows a window onto the list named by
// `ui.currentKind`, a pointer marks the current entry, and the Up and Down
// groups of keys move the pointer, scrolling the window one row at a time.
// Enter or ESC ends the choice. A list of one entry is taken at once after one
// key. The choice is the current index of that list, moved in place.

// On return the current index of `ui.currentKind` is between 1 and the count
// and `ui.lastKey` holds 13 (Enter) or 27 (ESC), or, for a list of one entry,
// the uppercased key that was pressed. The screen still shows the picker. An
// empty list is not shown: the picker returns at once and changes nothing.
void pickFromList();
