#pragma once
// What the emulated PC needs from the real machine. Exactly one implementation
// is linked: host_ncurses.cpp (with its pieces host_ncurses_*.cpp) into the
// program, tests/support/scripted_host.cpp into the tests. The program waits
// for a key at every step, so showing the screen at a key wait (and once more
// at the end) is all the drawing there is.

#include <cstdint>
#include <string_view>

#include "host/video_memory.h"

// A key as the PC keyboard service reports it: character code (0 for an
// extended key) and scan code.
struct HostKey {
    std::uint8_t ascii;
    std::uint8_t scan;
};

struct HostDate {
    std::uint16_t year;
    std::uint8_t month, day;
};

// What keeps the terminal from showing the screen.
enum class HostTerminalProblem {
    none,
    notTerminal,   // standard input or output is not a terminal
    unknownType,   // no description of the terminal type (TERM) is found
    cannotPlaceCursor, // the terminal type has no cursor to place (TERM=dumb)
    tooManyOpenFiles,  // no file descriptor is left to open the terminal with
};

// Takes the terminal for the screen. Called once before the first key wait;
// on a problem nothing is drawn or changed, and the caller says what is wrong
// and ends.
HostTerminalProblem hostStart();

// What the program does when it is told to stop (SIGTERM, SIGHUP, SIGINT, the
// terminal gone): the key wait that sees the stop calls it, then gives the
// terminal back and ends the program by the same signal. Key waits inside it
// return Esc at once. Without a handler the program just ends.
using HostStopHandler = void (*)();
void hostSetStopHandler(HostStopHandler handler);

// Shows the screen, then blocks until the next key.
HostKey hostWaitKey(const VideoMemory& screen);

// Shows the screen now, without waiting: before work that may take a while
// (a printer that is slow to take the report), so the screen is not stale.
void hostShow(const VideoMemory& screen);

// Today's local date.
HostDate hostToday();

// True once the program has been told to stop (SIGTERM, SIGHUP, SIGINT, the
// terminal gone): a wait outside the key wait gives up so the stop can happen.
bool hostStopPending();

// The stop that hostStopPending tells of: its signal (0 when none came, or
// the host cannot tell) and who sent it: a process and its account, or
// senderPid 0 when the system did (the terminal hung up, or went away).
struct HostStop {
    int signal = 0;
    long senderPid = 0;
    unsigned long senderUid = 0;
};
HostStop hostStopCause();

// The status byte of printer port `port` as the BIOS printer service returns
// it in AH after initialising the port (0x01 time-out, 0x08 transfer error,
// 0x10 selected, 0x20 out of paper, 0x80 not busy). Port 0 is PRN: a CUPS
// destination reports its queue's state (files/devices/cups_printer.h), a printer
// device its own status, a file is ready when it can be written, a command
// when it is found on PATH; KWANTO_PRN_STATUS replaces the byte.
// Other ports have no printer. Implemented by the device layer
// (files/devices/printer_status.cpp), in the program and in the tests alike.
std::uint8_t hostPrinterStatus(std::uint16_t port);

// A line for the user after the program has given the terminal back, on
// standard error: what became of changes that a save could not keep in
// their place. Lines are kept in order (a few, each cut to 1000 bytes; a line
// the same as one kept is kept once) and written at every end but a crash:
// the closing screen, an exit, a stop.
void hostNoteForEnd(std::string_view line);

// Shows the last screen and ends the program with the exit code.
[[noreturn]] void hostExit(std::uint8_t code, const VideoMemory& screen);
