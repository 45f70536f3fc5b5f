#pragma once
// One typed grade into its cell.

// Reads the entry field `ui.numBuf` and stores what it means in the cell of
// the current student and the current work: a single digit is a whole grade
// (7 is 7.0), two or three digits are tenths (75 is 7.5, 100 is 10.0), no
// digit but 0 is no grade, a '?' or a value above 100 is the open grade shown
// "???". A student whose label starts with 'x' takes no grades: the cell is
// emptied whatever was typed. Replacing one grade by another asks first on the
// message line; the answer is left in `ui.lastKey`, and only J or 1 replaces.
// Sets `ui.modified` when the cell changes; `ui.numBuf` may change.
void storeGradeInput();
