#pragma once
// Main menu choice 4: the print command and its grade report.
//
// The report is plain text in code page 437, written to the output that the
// printer settings name: the header texts, one row per student with the
// grades and the weighted averages, the class average of every work, a legend
// of the works and a closing line ending in a form feed. Every line carries
// the left margin and ends with the settings' line end; a "*" line marks each
// page break.

// The print command. Afterwards ui.lastKey is a blank (32) and both selections
// are 1 when the report was written, or the key that ended the command early
// (nothing is then written and the selections are as they were).
void printGradeList();
