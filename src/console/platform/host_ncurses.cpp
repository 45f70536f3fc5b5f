// The terminal host: shows the 40x8 video memory in the real terminal through
// ncursesw and turns the terminal's keys into PC keyboard codes. The only
// file that includes curses; the decisions that need no terminal live in
// terminal_view.cpp.
//
// Signals. Every signal that would end the program and is no crash (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, the user, timer and power signals, the real-time
// signals) only notes the signal and wakes the key wait through a pipe; the
// key wait then calls the program's stop handler (which saves a changed
// list), gives the terminal back and ends the program by the same signal.
// From the stop on, the terminal's output goes to /dev/null, so a terminal
// that takes no output (nobody reads it) cannot hold the program before the
// save; the terminal is given back afterwards only when it takes output
// again. Crash signals cannot wait for any of that: their handler writes a
// reset string prepared at start-up, restores the terminal modes and lets the
// signal take its course.
//
// Size. curses keeps three screens of the terminal's size; the program needs
// only its picture and the key legend. It is told a size of at most
// maxLines x maxColumns, so a terminal of 10000 x 10000 costs what one of
// that size costs; the terminal's own resizes are read here (SIGWINCH) and
// passed on the same way.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <sys/ioctl.h>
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
volatile std::sig_atomic_t resized = 0;

// The terminal's output: a second descriptor of it, and /dev/null, which
// takes the output's place from a stop on.
int terminalOut = -1;
int nullOut = -1;
volatile std::sig_atomic_t outputDiverted = 0;

// The size curses is told at most (see the top).
constexpr int maxLines = 64;
constexpr int maxColumns = 256;

// The signals that end a program by default and are no crash; the real-time
// signals SIGRTMIN..SIGRTMAX come on top. SIGPIPE too: a device output sets
// it aside while it writes. (SIGXFSZ is set aside for good elsewhere: a
// write past a size limit fails instead.)
constexpr int stopSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,    SIGIO,
                               SIGPIPE, SIGSTKFLT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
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

void wake() {
    if (wakePipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = write(wakePipe[1], "!", 1);
    }
}

// Async-signal-safe only: write, dup2.
void onStopSignal(int sig) {
    int savedErrno = errno;
    if (stopSignal == 0) stopSignal = sig;
    // A write to the terminal that waits for room returns now (EINTR) and
    // curses' next try goes to /dev/null.
    if (nullOut >= 0 && outputDiverted == 0) {
        dup2(nullOut, STDOUT_FILENO);
        outputDiverted = 1;
    }
    wake();
    errno = savedErrno;
}

void onResize(int) {
    int savedErrno = errno;
    resized = 1;
    wake();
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
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &stop, nullptr);
    struct sigaction resize {};
    resize.sa_handler = onResize;
    sigemptyset(&resize.sa_mask);
    resize.sa_flags = 0;
    sigaction(SIGWINCH, &resize, nullptr);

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

bool outOfDescriptors(int err) { return err == EMFILE || err == ENFILE; }

void closeDescriptors() {
    for (int* fd : {&wakePipe[0], &wakePipe[1], &terminalOut, &nullOut}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// The terminal's size, at most maxLines x maxColumns; 0 where it is unknown.
void cappedSize(int& lines, int& columns) {
    winsize size{};
    lines = columns = 0;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
    lines = size.ws_row < maxLines ? size.ws_row : maxLines;
    columns = size.ws_col < maxColumns ? size.ws_col : maxColumns;
}

// An environment variable set for the time of a call and then put back.
struct EnvironmentValue {
    const char* name;
    char old[64];
    bool had;

    void set(int value) {
        const char* current = std::getenv(name);
        had = current != nullptr && std::strlen(current) < sizeof old;
        if (had) std::strcpy(old, current);
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        setenv(name, text, 1);
    }
    void putBack() {
        if (had)
            setenv(name, old, 1);
        else
            unsetenv(name);
    }
};

// curses on the terminal, told its size at most maxLines x maxColumns (it
// takes LINES and COLUMNS from the environment before the terminal's own).
SCREEN* openCurses() {
    int lines = 0, columns = 0;
    cappedSize(lines, columns);
    EnvironmentValue linesValue{"LINES", {}, false}, columnsValue{"COLUMNS", {}, false};
    if (lines > 0 && columns > 0) {
        linesValue.set(lines);
        columnsValue.set(columns);
    }
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (lines > 0 && columns > 0) {
        linesValue.putBack();
        columnsValue.putBack();
    }
    return screen;
}

HostTerminalProblem start() {
    if (started) return HostTerminalProblem::none;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return HostTerminalProblem::notTerminal;
    // initscr itself would end the program with a message of its own on a
    // terminal type it does not know, and draw garbage on one that cannot
    // place the cursor.
    HostTerminalProblem problem = terminalTypeProblem();
    if (problem != HostTerminalProblem::none) return problem;

    // The descriptors the host needs, before curses takes the terminal: a
    // run out of descriptors is told apart from a terminal curses cannot
    // open, which would otherwise print a message of its own.
    bool opened = pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) == 0;
    if (!opened) wakePipe[0] = wakePipe[1] = -1;
    if (opened) opened = (terminalOut = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3)) >= 0;
    if (opened) opened = (nullOut = open("/dev/null", O_WRONLY | O_CLOEXEC)) >= 0;
    int err = errno;
    if (!opened) {
        closeDescriptors();
        if (outOfDescriptors(err)) return HostTerminalProblem::tooManyOpenFiles;
        // Without them the program still runs; a stop then waits for the
        // terminal as curses does.
    }

    charset = localeCharset();
    haveSavedModes = tcgetattr(STDIN_FILENO, &savedModes) == 0;
    errno = 0;
    if (openCurses() == nullptr) {
        err = errno;
        closeDescriptors();
        return outOfDescriptors(err) ? HostTerminalProblem::tooManyOpenFiles
                                     : HostTerminalProblem::unknownType;
    }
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

// After a stop the output goes to /dev/null. It goes back to the terminal
// when the terminal takes output within a second; false when it does not.
bool reclaimTerminal() {
    if (outputDiverted == 0) return true;
    pollfd out{terminalOut, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&out, 1, 1000);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (out.revents & POLLOUT) == 0 || (out.revents & POLLERR) != 0) return false;
    dup2(terminalOut, STDOUT_FILENO);
    outputDiverted = 0;
    return true;
}

// Nobody reads the terminal: curses ends on /dev/null, and only the modes go
// back.
void releaseUnreadTerminal() {
    if (started && !isendwin()) endwin();
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

// Puts the terminal's cursor at the start of the row, after the terminal is
// given back. At the end of the file, with the terminal description's header.
void placeCursorAtRow(int row);

void giveTerminalBack() {
    if (!started || isendwin()) return;
    // Without an alternate screen the picture stays; the legend below it is
    // no part of it and goes, and the shell goes on in its row.
    bool legendRowStays = !alternateScreen && layoutFor(LINES, COLS).legend;
    if (legendRowStays) {
        move(legendRow, 0);
        clrtoeol();
        wnoutrefresh(stdscr);
        doupdate();
    }
    endwin();
    // curses leaves the cursor on the terminal's last row. Without an
    // alternate screen the picture stays, and in a terminal no taller than it
    // that row is its foot: the shell's next line goes below it instead.
    if (!alternateScreen && LINES <= screenRows) writeAll(STDOUT_FILENO, "\n");
    if (legendRowStays) placeCursorAtRow(legendRow);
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

// ---- The end ------------------------------------------------------------------------

// Gives the terminal back with the last screen readable above the shell
// prompt, where the terminal is still there. After the terminal is given
// back, its alternate screen takes the picture away, so the last screen is
// printed once. A terminal without an alternate screen keeps the picture, so
// there the last screen (which no key wait has shown) is drawn before the
// terminal is given back.
void leaveTerminal(const VideoMemory& screen) {
    if (!reclaimTerminal()) {
        releaseUnreadTerminal();
        return;
    }
    bool there = isatty(STDOUT_FILENO) != 0; // not after a hang-up
    bool fits = started && layoutFor(LINES, COLS).fits;
    bool print = there && (!started || alternateScreen || !fits);
    if (!started) charset = localeCharset();
    if (there && started && !alternateScreen && fits && !isendwin()) show(screen);
    giveTerminalBack();
    if (print) writeAll(STDOUT_FILENO, plainScreenText(screen, charset).view());
}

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

// ---- Keys ---------------------------------------------------------------------------

// The terminal's new size, passed on to curses within the bounds.
void followResize() {
    resized = 0;
    int lines = 0, columns = 0;
    cappedSize(lines, columns);
    if (lines > 0 && columns > 0 && (lines != LINES || columns != COLS)) resizeterm(lines, columns);
}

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
        if (stopSignal != 0) stopBySignal(stopSignal, screen);
        if (resized != 0) followResize();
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
    std::memcpy(notes[noteCount], line.data(), length);
    notes[noteCount][length] = '\n';
    noteLengths[noteCount++] = length + 1;
}

// The terminal description's own header comes last: it defines its
// capabilities as macros (lines, columns, tab, ...).
#include <term.h>

namespace {

char cursorMotion[64];
std::size_t cursorMotionLength = 0;

int collectOutput(int c) {
    if (cursorMotionLength < sizeof cursorMotion)
        cursorMotion[cursorMotionLength++] = static_cast<char>(c);
    return c;
}

void placeCursorAtRow(int row) {
    const char* motion = tigetstr("cup");
    if (motion == nullptr || motion == reinterpret_cast<char*>(-1)) return;
    // tputs turns the description's padding into the bytes the terminal
    // needs; they go out directly, as curses has given up its buffer.
    cursorMotionLength = 0;
    tputs(tiparm(motion, row, 0), 1, collectOutput);
    writeAll(STDOUT_FILENO, {cursorMotion, cursorMotionLength});
}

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
