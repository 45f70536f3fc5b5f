#pragma once
// The 40x8 picture and the key legend drawn in the terminal through curses
// (terminal_view.h decides where they stand and which characters show).
// Part of the program's host only: called by the terminal
// (host_ncurses_terminal.cpp, showScreen) and calling no other file of the
// host; what it draws stays in curses until the terminal sends it.

#include "platform/terminal_view.h"
#include "host/video_memory.h"

// Draws the screen where the layout puts it (in the middle of a larger
// terminal, or at its top left), only the cells that changed since the last
// draw (all of them after a change of the terminal's size), with the key
// legend below it where it fits; the notice to make the terminal larger in
// its place where the picture does not fit. The terminal's cursor goes to the
// program's cursor. Drawn into curses' picture (wnoutrefresh), not yet sent.
void drawScreen(const VideoMemory& screen, TerminalCharset charset, const TerminalLayout& layout);
