#pragma once
// The terminal as the program's host takes it with curses and gives it back.
// Part of the program's host only: called by host_ncurses.cpp; it calls the
// drawing (host_ncurses_drawing.h), the keys and the signals, and none of
// them calls it.
//
// Size. curses keeps three screens of the terminal's size; the program needs
// only its picture and the key legend. It is told a size of at most
// maxLines x maxColumns, so a terminal of 10000 x 10000 costs what one of
// that size costs; the terminal's own resizes are read by the host (SIGWINCH)
// and passed on the same way.

#include <string_view>

#include "host/host.h"
#include "platform/terminal_view.h"
#include "host/video_memory.h"

// Takes the terminal: curses in raw mode with the keys defined, the signal
// handlers installed. Once; a later call returns none at once. On a problem
// nothing is drawn or changed.
HostTerminalProblem startTerminal();
bool terminalStarted();

// Where the picture and the legend stand in the terminal at its present
// size: in the middle, or at the top left where KWANTO_ORIGIN=top-left was
// set at the start.
TerminalLayout currentLayout();

// Sends what changed in curses' picture to the terminal (doupdate); after an
// end of curses (a stop), the terminal is taken up again in the terminal's
// size of now, within the bounds.
void updateTerminal();

// Draws the screen in the terminal's character set and present layout
// (host_ncurses_drawing.h) and sends it.
void showScreen(const VideoMemory& screen);

// The terminal's new size, passed on to curses within the bounds.
void followResize();
// After a terminal stop: the terminal is taken again (its modes, alternate
// screen and keypad) and the next drawing shows the whole picture, in the
// terminal's size of now.
void followContinue();

// Gives the terminal back: the key legend goes, the picture stays where the
// terminal has no alternate screen, and the shell goes on below it.
void giveTerminalBack();

// Gives the terminal back with the last screen readable above the shell
// prompt, where the terminal is still there; after a stop, only when the
// terminal takes output again.
void leaveTerminal(const VideoMemory& screen);

// Nobody reads the terminal: curses ends on /dev/null, and only the modes go
// back.
void releaseUnreadTerminal();

// Writes all of the text to fd, directly, as far as the descriptor takes it.
void writeAll(int fd, std::string_view text);
