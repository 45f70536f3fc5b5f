// The terminal host: shows the 40x8 video memory in the real terminal through
// ncursesw and turns the terminal's keys into PC keyboard codes. This file is
// the host seam (host.h) and the program's stop; its pieces, each linked into
// the program only, are the terminal taken and given back
// (host_ncurses_terminal.cpp), the picture drawn (host_ncurses_drawing.cpp,
// which only the terminal calls), the keys read (host_ncurses_keys.cpp) and the signals
// (host_ncurses_signals.cpp). Only these files include curses; the decisions
// that need no terminal live in terminal_view.cpp.
//
// A signal that would end the program and is no crash is noted and wakes the
// key wait; the key wait then calls the program's stop handler (which saves a
// changed list), gives the terminal back and ends the program by the same
// signal (host_ncurses_signals.h says how).
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ncurses.h>
#include <poll.h>
#include <unistd.h>

#include "host/host.h"
#include "platform/host_ncurses_keys.h"
#include "platform/host_ncurses_signals.h"
#include "platform/host_ncurses_terminal.h"
#include "platform/keyboard.h"
#include "platform/terminal_view.h"

namespace {

bool stopping = false;
HostStopHandler stopHandler = nullptr;

// Lines for after the end (hostNoteForEnd).
constexpr std::size_t maxNotes = 8, maxNoteLength = 1000;
char notes[maxNotes][maxNoteLength + 1];
std::size_t noteLengths[maxNotes];
std::size_t noteCount = 0;

// Writes the lines for after the end to standard error, each when it can be
// written within a second: a terminal that nobody reads cannot hold the end.
void writeNotes() {
    for (std::size_t i = 0; i < noteCount; ++i) {
        pollfd out{STDERR_FILENO, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&out, 1, 1000);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0 || (out.revents & POLLOUT) == 0) return;
        writeAll(STDERR_FILENO, {notes[i], noteLengths[i]});
    }
    noteCount = 0;
}

// The program was told to stop: let it finish (it saves), leave the terminal
// as at a normal end and end by the same signal.
[[noreturn]] void stopBySignal(int sig, const VideoMemory& screen) {
    stopping = true;
    if (stopHandler != nullptr) stopHandler();
    leaveTerminal(screen);
    writeNotes();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(sig, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    std::_Exit(128 + sig);
}

} // namespace

HostTerminalProblem hostStart() { return startTerminal(); }

void hostSetStopHandler(HostStopHandler handler) { stopHandler = handler; }

HostKey hostWaitKey(const VideoMemory& screen) {
    // While stopping, a save's message must not wait for a key nobody will
    // press.
    if (stopping) return keyForChar(27);
    // The program takes the terminal with hostStart and says what is wrong
    // with it; a key wait in a terminal that cannot show it can only end.
    if (startTerminal() != HostTerminalProblem::none) std::exit(2);
    for (;;) {
        if (stopSignalNoted() != 0) stopBySignal(stopSignalNoted(), screen);
        if (resizeNoted()) followResize();
        if (continuedNoted()) followContinue();
        showScreen(screen);
        int c = readTerminal();
        if (c == ERR || c == KEY_RESIZE) continue;
        // Keys typed while the picture cannot be seen are not taken.
        if (!currentLayout().fits) continue;
        HostKey key = translate(c);
        if (!isNoKey(key)) return key;
    }
}

bool hostStopPending() { return stopSignalNoted() != 0; }

HostStop hostStopCause() { return {stopSignalNoted(), stopSenderNoted(), stopSenderUidNoted()}; }

void hostShow(const VideoMemory& screen) {
    if (!terminalStarted() || stopping) return;
    showScreen(screen);
}

HostDate hostToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {static_cast<std::uint16_t>(local.tm_year + 1900),
            static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)};
}

void hostExit(std::uint8_t code, const VideoMemory& screen) {
    // An end while the program is being stopped leaves the terminal as the
    // stop does.
    if (stopping) {
        if (reclaimTerminal())
            giveTerminalBack();
        else
            releaseUnreadTerminal();
    } else
        leaveTerminal(screen);
    writeNotes();
    std::exit(code);
}

void hostNoteForEnd(std::string_view line) {
    if (noteCount == maxNotes) return;
    std::size_t length = line.size() < maxNoteLength ? line.size() : maxNoteLength;
    // A list tried again and again tells the same once.
    for (std::size_t i = 0; i < noteCount; ++i)
        if (noteLengths[i] == length + 1 && std::memcmp(notes[i], line.data(), length) == 0) return;
    std::memcpy(notes[noteCount], line.data(), length);
    notes[noteCount][length] = '\n';
    noteLengths[noteCount++] = length + 1;
}
