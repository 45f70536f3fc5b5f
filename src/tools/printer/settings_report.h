#pragma once
// What kwanto-printer shows: the printer settings as kwanto will use them,
// where they come from, and where PRN and AUX go.

// Prints the settings on standard output: those of the settings file as
// kwanto reads it (bytes past the end of a short file count as 0), or the
// defaults of the parallel printer without one, and what is wrong with a file
// that cannot be read.
void showSettings();
