#pragma once
// The signals of the terminal host, and what they need to be told apart from
// the terminal. Part of the program's host only (host_ncurses.cpp).
//
// Every signal that would end the program and is no crash (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, the user, timer and power signals, the real-time signals)
// only notes the signal and wakes the key wait through a pipe; the key wait
// then calls the program's stop handler (which saves a changed list), gives
// the terminal back and ends the program by the same signal. From the stop
// on, the terminal's output goes to /dev/null, so a terminal that takes no
// output (nobody reads it) cannot hold the program before the save; the
// terminal is given back afterwards only when it takes output again. Crash
// signals cannot wait for any of that: their handler writes a reset string
// prepared at start-up, restores the terminal modes and lets the signal take
// its course. A resize (SIGWINCH) is noted and wakes the key wait the same
// way. A terminal stop (SIGTSTP, sent by someone: the raw terminal sends no
// Ctrl+Z) gives the terminal back as a crash does and stops the program;
// when it goes on, the terminal's modes are the program's again and the key
// wait is woken to draw the whole picture anew. Being ours, that handler is
// installed before curses starts, which then leaves SIGTSTP alone: curses'
// own would be set aside and back around every update, two system calls
// each.

#include <cstddef>

// The stop signal noted first, or 0.
int stopSignalNoted();
// Who sent it: its process (0 for the system: the kernel, a hang-up, the
// terminal gone) and that process's account.
long stopSenderNoted();
unsigned long stopSenderUidNoted();
// Notes a stop that came without a signal (the terminal went away), as that
// signal.
void noteStop(int signal);

// Whether the program went on after a terminal stop since the last
// clearContinued.
bool continuedNoted();
void clearContinued();

// Installs the handler of the terminal stop; before curses starts.
void installStopHandler();

// Whether the terminal was resized since the last clearResize.
bool resizeNoted();
void clearResize();

// The descriptors the handlers use, made before curses takes the terminal:
// the wake pipe, a second descriptor of the terminal's output and /dev/null.
// False with errno when one cannot be made; then none is left open, and the
// program runs without them (a stop then waits for the terminal as curses
// does).
bool openSignalDescriptors();
void closeSignalDescriptors();

// The end of the wake pipe that a key wait polls, or -1; drainWake empties it.
int wakeDescriptor();
void drainWake();

// After a stop the output goes to /dev/null. It goes back to the terminal
// when the terminal takes output within a second; false when it does not.
bool reclaimTerminal();

// The terminal's modes, kept at start-up and put back at the end or by a
// crash; restoreTerminalModes does nothing when none were kept.
void keepTerminalModes();
void restoreTerminalModes();

// Appends a terminal description's string to what a crash writes to the
// terminal; what does not fit is left out.
void addToCrashReset(const char* text);

// Installs the handlers of the stop, resize and crash signals (after curses
// has installed its own, which they replace).
void installSignalHandlers();
