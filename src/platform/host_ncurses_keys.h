#pragma once
// The terminal's keys as curses reads them, turned into PC keys
// (terminal_view.h decides what each becomes). Part of the program's host
// only (host_ncurses.cpp).

#include "host/host.h"

// Tells curses the sequences of keys whose terminal description names
// another, and those of the numeric keypad. Once, after curses has the
// terminal.
void defineKeys();

// curses may hold a key back (it was given one with ungetch, or a resize
// put KEY_RESIZE there): the next readTerminal asks it first.
void keysMayWait();

// The next key code from curses (a byte, a KEY_ code, or a character beyond
// ASCII in a range of its own), or ERR when a signal, a resize or the end of
// the terminal came first (the end is noted as a stop by SIGHUP). Characters
// are read whole, as the locale decodes the terminal's bytes (wide input),
// so a letter typed in a UTF-8 terminal comes as one.
int readTerminal();

// The PC key of a code from readTerminal: noKey for a key outside the tables
// (a control sequence that no key of the tables sends is read whole and
// dropped). An Esc reads on only what came with it, without waiting.
HostKey translate(int code);
