// The terminal host: shows the 40x8 video memory in the real terminal through
// ncursesw and turns the terminal's keys into PC keyboard codes. The only
// file that includes curses; the decisions that need no terminal live in
// terminal_view.cpp.
//
// Signals. SIGTERM, SIGHUP and SIGINT only note the signal and wake the key
// wait through a pipe; the key wait then calls the program's stop handler
// (which saves a changed list), gives the terminal back and ends the program
// by the same signal. Crash signals cannot
// wait for that: their handler writes a reset string prepared at start-up,
// restores the terminal modes and lets the signal take its course.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/platform/host.h"
#include "console/platform/keyboard.h"
#include "console/platform/terminal_view.h"

namespace {

// ---- Terminal state ---------------------------------------------------------

bool started = false;
bool stopping = false;
HostStopHandler stopHandler = nullptr;
TerminalCharset charset = TerminalCharset::ascii;
bool alternateScreen = false; // the terminal restores its own picture at the end

termios savedModes{};
bool haveSavedModes = false;
char resetSequence[256];
std::size_t resetLength = 0;

int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;

constexpr int stopSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction crashPrevious[std::size(crashSignals)];
alignas(16) char crashStack[64 * 1024];

// What stands in the terminal now, so that only changed cells are sent.
VideoMemory drawn{};
bool drawnValid = false;
int drawnLines = -1, drawnColumns = -1;

// Sequences that terminals send for keys whose terminfo entry names another
// (the terminal's cursor-key mode, or a TERM of a related terminal). Home and
// End differ most.
constexpr struct {
    const char* sequence;
    int code;
} otherSequences[] = {
    {"\033[H", KEY_HOME},  {"\033[F", KEY_END},   {"\033OH", KEY_HOME},  {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},  {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END},
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},  {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033OP", KEY_F(1)},  {"\033OQ", KEY_F(2)},  {"\033OR", KEY_F(3)},  {"\033OS", KEY_F(4)},
    {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)}, {"\033[[C", KEY_F(3)}, {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)}, {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},   {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
};

// Key codes of our own for the keypad's sequences, far above the codes curses
// gives the keys of the terminal description.
constexpr int keypadCodeBase = 0x7F00;
constexpr int keypadCodeEnd = keypadCodeBase + static_cast<int>(std::size(keypadSequences));

// ---- Signals ------------------------------------------------------------------

void onStopSignal(int sig) {
    int savedErrno = errno;
    if (stopSignal == 0) stopSignal = sig;
    if (wakePipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = write(wakePipe[1], "!", 1);
    }
    errno = savedErrno;
}

// Async-signal-safe only: write, tcsetattr, sigaction, raise.
void onCrashSignal(int sig, siginfo_t* info, void*) {
    if (resetLength > 0) {
        [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, resetSequence, resetLength);
    }
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    for (std::size_t i = 0; i < std::size(crashSignals); ++i)
        if (crashSignals[i] == sig) sigaction(sig, &crashPrevious[i], nullptr);
    // A signal sent by someone is raised again for the handler before ours
    // (or the default action); a real fault repeats when the instruction is
    // retried on return.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

void appendReset(const char* capability) {
    char* text = tigetstr(capability);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
    for (; *text != '\0' && resetLength < sizeof resetSequence; ++text)
        resetSequence[resetLength++] = *text;
}

void installSignalHandlers() {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0; // no SA_RESTART: a blocking wait returns at once
    for (int sig : stopSignals) sigaction(sig, &stop, nullptr);

    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t own{};
        own.ss_sp = crashStack;
        own.ss_size = sizeof crashStack;
        sigaltstack(&own, nullptr);
    }
    struct sigaction crash {};
    crash.sa_sigaction = onCrashSignal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(crashSignals); ++i)
        sigaction(crashSignals[i], &crash, &crashPrevious[i]);
}

// ---- Start and end --------------------------------------------------------------

TerminalCharset localeCharset() {
    std::setlocale(LC_ALL, "");
    return charsetForCodeset(nl_langinfo(CODESET));
}

bool hasCapability(const char* name) {
    char* text = tigetstr(name);
    return text != nullptr && text != reinterpret_cast<char*>(-1) && *text != '\0';
}

// Whether curses has a description of the terminal type (TERM) and the
// terminal can place the cursor; otherwise what is wrong. At the end of the
// file, after the header whose macros would clash with names above.
HostTerminalProblem terminalTypeProblem();

HostTerminalProblem start() {
    if (started) return HostTerminalProblem::none;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return HostTerminalProblem::notTerminal;
    // initscr itself would end the program with a message of its own on a
    // terminal type it does not know, and draw garbage on one that cannot
    // place the cursor.
    HostTerminalProblem problem = terminalTypeProblem();
    if (problem != HostTerminalProblem::none) return problem;
    charset = localeCharset();
    haveSavedModes = tcgetattr(STDIN_FILENO, &savedModes) == 0;
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;

    initscr();
    started = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(1);
    for (const auto& k : otherSequences) define_key(k.sequence, k.code);
    for (int i = 0; i < keypadCodeEnd - keypadCodeBase; ++i) {
        const char* sequence = keypadSequences[i].sequence;
        define_key(sequence, 0); // whatever the description calls it (KEY_A1, KEY_ENTER)
        define_key(sequence, keypadCodeBase + i);
    }

    appendReset("sgr0");
    appendReset("cnorm");
    appendReset("rmkx");
    appendReset("rmcup");
    alternateScreen = hasCapability("rmcup");

    // After initscr, so that ours replace the handlers curses installs.
    installSignalHandlers();
    return HostTerminalProblem::none;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void giveTerminalBack() {
    if (!started || isendwin()) return;
    endwin();
    // curses leaves the cursor on the terminal's last row. Without an
    // alternate screen the picture stays, and in a terminal no taller than it
    // that row is its foot: the shell's next line goes below it instead.
    if (!alternateScreen && LINES <= screenRows) writeAll(STDOUT_FILENO, "\n");
}

// The program was told to stop: let it finish (it saves), give the terminal
// back and end by the same signal.
[[noreturn]] void stopBySignal(int sig) {
    stopping = true;
    if (stopHandler != nullptr) stopHandler();
    giveTerminalBack();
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

// ---- Drawing ----------------------------------------------------------------------

void putCharacter(int row, int column, char32_t ch) {
    wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, 0, nullptr);
    mvadd_wch(row, column, &cell);
}

void putGlyph(int row, int column, std::uint8_t code) {
    char32_t ch = shownCharacter(code, charset);
    if (charset == TerminalCharset::utf8 && wcwidth(static_cast<wchar_t>(ch)) != 1)
        ch = shownCharacter(code, TerminalCharset::ascii);
    putCharacter(row, column, ch);
}

void showNotice() {
    int row = 0;
    for (std::string_view line : smallTerminalNotice) {
        if (row >= LINES) break;
        int column = 0;
        for (char c : line) {
            if (column >= COLS) break;
            putCharacter(row, column++, static_cast<unsigned char>(c));
        }
        move(row, column < COLS ? column : COLS - 1);
        ++row;
    }
}

void show(const VideoMemory& screen) {
    if (LINES != drawnLines || COLS != drawnColumns) {
        werase(stdscr); // a changed size redraws everything once
        drawnValid = false;
        drawnLines = LINES;
        drawnColumns = COLS;
    }
    TerminalLayout layout = layoutFor(LINES, COLS);
    if (!layout.fits) {
        if (!drawnValid) showNotice();
        drawnValid = true;
        wnoutrefresh(stdscr);
        doupdate();
        return;
    }
    for (int row = 0; row < screenRows; ++row)
        for (int column = 0; column < screenColumns; ++column) {
            std::uint8_t code = screen.cells[row][column];
            if (drawnValid && drawn.cells[row][column] == code) continue;
            putGlyph(row, column, code);
        }
    if (layout.legend && !drawnValid) {
        int column = 0;
        for (char c : keyLegend) {
            if (column >= COLS) break;
            putGlyph(legendRow, column++, static_cast<std::uint8_t>(c));
        }
    }
    drawn = screen;
    drawnValid = true;
    CellSpot cursor = cursorSpot(screen);
    move(cursor.row, cursor.column);
    wnoutrefresh(stdscr);
    doupdate();
}

// ---- Keys ---------------------------------------------------------------------------

// What readTerminal gives for a character beyond ASCII: this base plus the
// character, above every key code of curses.
constexpr int typedCharacterBase = 0x1000000;

// The next key code from curses (a byte, a KEY_ code, or typedCharacterBase
// and a character), or ERR when a signal, a resize or the end of the terminal
// came first. Characters are read whole, as the locale decodes the terminal's
// bytes (wide input), so a letter typed in a UTF-8 terminal comes as one.
int readTerminal() {
    timeout(0);
    wint_t wc = 0;
    int r = get_wch(&wc);
    if (r == KEY_CODE_YES) return static_cast<int>(wc);
    if (r == OK) return wc < 0x80 ? static_cast<int>(wc) : typedCharacterBase + static_cast<int>(wc);
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    int ready = poll(waits, wakePipe[0] >= 0 ? 2 : 1, -1);
    if (ready < 0) return ERR;
    if ((waits[1].revents & POLLIN) != 0) {
        char drain[16];
        while (read(wakePipe[0], drain, sizeof drain) > 0) {
        }
    }
    // The terminal went away without a hang-up signal.
    if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && stopSignal == 0)
        stopSignal = SIGHUP;
    return ERR;
}

// The rest of a control sequence that curses did not know, after Esc and its
// first byte: read while its bytes keep coming without a wait, and dropped.
// A byte that cannot belong to it is left for the next key.
HostKey dropEscapeSequence(int first) {
    char bytes[40];
    std::size_t length = 0;
    bytes[length++] = static_cast<char>(first);
    for (;;) {
        int next = getch();
        if (next == ERR) return noKey;
        if (next < 0 || next > 255) {
            ungetch(next);
            return noKey;
        }
        bytes[length++] = static_cast<char>(next);
        switch (scanEscapeSequence({bytes, length})) {
        case EscapeScan::goesOn:
            if (length < sizeof bytes) continue;
            return noKey;
        case EscapeScan::broken: ungetch(next); return noKey;
        default: return noKey;
        }
    }
}

HostKey translate(int c) {
    if (c >= keypadCodeBase && c < keypadCodeEnd)
        return keyForTerminalByte(keypadSequences[c - keypadCodeBase].typed);
    if (c == 27) {
        int next = getch(); // still without waiting: only what came with the Esc
        if (next == ERR) return keyForChar(27);
        char first = static_cast<char>(next);
        if (next >= 0 && next <= 255 && scanEscapeSequence({&first, 1}) == EscapeScan::goesOn) {
            int after = getch();
            if (after != ERR) {
                ungetch(after);
                return dropEscapeSequence(next);
            }
            // Esc and [ or O alone: Esc and a typed [, or Alt+O.
        }
        HostKey alt = altKeyAfterEscape(next);
        if (!isNoKey(alt)) return alt;
        ungetch(next);
        return keyForChar(27);
    }
    if (c >= typedCharacterBase) return keyForTypedCharacter(static_cast<char32_t>(c - typedCharacterBase));
    if (c >= 0 && c < 256) return keyForTerminalByte(c);
    const char* name = keyname(c);
    return name != nullptr ? keyForTerminalName(name) : noKey;
}

} // namespace

HostTerminalProblem hostStart() { return start(); }

void hostSetStopHandler(HostStopHandler handler) { stopHandler = handler; }

HostKey hostWaitKey(const VideoMemory& screen) {
    // While stopping, a save's message must not wait for a key nobody will
    // press.
    if (stopping) return keyForChar(27);
    // The program takes the terminal with hostStart and says what is wrong
    // with it; a key wait in a terminal that cannot show it can only end.
    if (start() != HostTerminalProblem::none) std::exit(2);
    for (;;) {
        if (stopSignal != 0) stopBySignal(stopSignal);
        show(screen);
        int c = readTerminal();
        if (c == ERR || c == KEY_RESIZE) continue;
        // Keys typed while the picture cannot be seen are not taken.
        if (!layoutFor(LINES, COLS).fits) continue;
        HostKey key = translate(c);
        if (!isNoKey(key)) return key;
    }
}

bool hostStopPending() { return stopSignal != 0; }

void hostShow(const VideoMemory& screen) {
    if (!started || stopping) return;
    show(screen);
}

HostDate hostToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {static_cast<std::uint16_t>(local.tm_year + 1900),
            static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)};
}

void hostExit(std::uint8_t code, const VideoMemory& screen) {
    // After the terminal is given back, its alternate screen takes the
    // picture away; the last screen is printed once so that it stays
    // readable above the shell prompt. A terminal without an alternate
    // screen keeps the picture, so there the last screen (which no key wait
    // has shown) is drawn before the terminal is given back.
    bool fits = started && layoutFor(LINES, COLS).fits;
    bool print = !stopping && isatty(STDOUT_FILENO) != 0 && (!started || alternateScreen || !fits);
    if (!started) charset = localeCharset();
    if (started && !stopping && !alternateScreen && fits && !isendwin()) show(screen);
    giveTerminalBack();
    if (print) writeAll(STDOUT_FILENO, plainScreenText(screen, charset).view());
    std::exit(code);
}

// The terminal description's own header comes last: it defines its
// capabilities as macros (lines, columns, tab, ...).
#include <term.h>

namespace {

HostTerminalProblem terminalTypeProblem() {
    int found = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) {
        // 1: a hardcopy terminal, which has no cursor to place
        return found == 1 ? HostTerminalProblem::cannotPlaceCursor
                          : HostTerminalProblem::unknownType;
    }
    bool placesCursor = hasCapability("cup");
    del_curterm(cur_term);
    return placesCursor ? HostTerminalProblem::none : HostTerminalProblem::cannotPlaceCursor;
}

} // namespace
