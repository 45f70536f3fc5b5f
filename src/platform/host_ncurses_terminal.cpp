#include "platform/host_ncurses_terminal.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <ncurses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/host_ncurses_drawing.h"
#include "platform/host_ncurses_keys.h"
#include "platform/host_ncurses_signals.h"

namespace {

bool started = false;
TerminalCharset charset = TerminalCharset::ascii;
PictureOrigin origin = PictureOrigin::centre;
bool alternateScreen = false; // the terminal restores its own picture at the end

// The size curses is told at most (see the header).
constexpr int maxLines = 64;
constexpr int maxColumns = 256;

TerminalCharset localeCharset() {
    std::setlocale(LC_ALL, "");
    // As startMessages has it: the print options written with printf need
    // the point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    return charsetForCodeset(nl_langinfo(CODESET));
}

bool hasCapability(const char* name) {
    char* text = tigetstr(name);
    return text != nullptr && text != reinterpret_cast<char*>(-1) && *text != '\0';
}

void appendReset(const char* capability) {
    char* text = tigetstr(capability);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
    addToCrashReset(text);
}

// Whether curses has a description of the terminal type (TERM) and the
// terminal can place the cursor; otherwise what is wrong. At the end of the
// file, after the header whose macros would clash with names above.
HostTerminalProblem terminalTypeProblem();

bool outOfDescriptors(int err) { return err == EMFILE || err == ENFILE; }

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

// LINES and COLUMNS in the environment set to the terminal's size at most
// maxLines x maxColumns while it lives, and put back after: curses takes
// them before the terminal's own size where it reads the size (when it
// starts, and when it takes the terminal up again after an end).
class CappedSizeInEnvironment {
public:
    CappedSizeInEnvironment() {
        cappedSize(lines_, columns_);
        if (known()) {
            linesValue_.set(lines_);
            columnsValue_.set(columns_);
        }
    }
    ~CappedSizeInEnvironment() {
        if (known()) {
            linesValue_.putBack();
            columnsValue_.putBack();
        }
    }
    CappedSizeInEnvironment(const CappedSizeInEnvironment&) = delete;
    CappedSizeInEnvironment& operator=(const CappedSizeInEnvironment&) = delete;

private:
    bool known() const { return lines_ > 0 && columns_ > 0; }
    int lines_ = 0, columns_ = 0;
    EnvironmentValue linesValue_{"LINES", {}, false}, columnsValue_{"COLUMNS", {}, false};
};

// curses on the terminal, told its size at most maxLines x maxColumns.
SCREEN* openCurses() {
    CappedSizeInEnvironment size;
    return newterm(nullptr, stdout, stdin);
}

// Puts the terminal's cursor at the start of the row, after the terminal is
// given back. At the end of the file, with the terminal description's header.
void placeCursorAtRow(int row);

} // namespace

HostTerminalProblem startTerminal() {
    if (started) return HostTerminalProblem::none;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return HostTerminalProblem::notTerminal;
    // initscr itself would end the program with a message of its own on a
    // terminal type it does not know, and draw garbage on one that cannot
    // place the cursor.
    HostTerminalProblem problem = terminalTypeProblem();
    if (problem != HostTerminalProblem::none) return problem;

    // The descriptors the host needs, before curses takes the terminal: a
    // run out of descriptors is told apart from a terminal curses cannot
    // open, which would otherwise print a message of its own. Without them
    // the program still runs; a stop then waits for the terminal as curses
    // does.
    if (!openSignalDescriptors() && outOfDescriptors(errno))
        return HostTerminalProblem::tooManyOpenFiles;

    charset = localeCharset();
    origin = pictureOriginFor(std::getenv("KWANTO_ORIGIN"));
    keepTerminalModes();
    installStopHandler();
    errno = 0;
    if (openCurses() == nullptr) {
        int err = errno;
        closeSignalDescriptors();
        return outOfDescriptors(err) ? HostTerminalProblem::tooManyOpenFiles
                                     : HostTerminalProblem::unknownType;
    }
    started = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    // Every update is drawn whole: curses would look for typed keys before
    // and during each one (a poll each time) to leave it unfinished while
    // keys wait, and the program draws little enough for that to gain
    // nothing.
    typeahead(-1);
    curs_set(1);
    defineKeys();

    // Until curses has once been ended and taken the terminal up again, it
    // sends each cursor movement of an update in a write of its own (as it
    // would for a program that only moves the cursor through it); after
    // that, an update goes out in one write. So it is ended and taken up
    // here, before anything is drawn: once, at the cost of leaving the
    // alternate screen and entering it again in the first frame.
    endwin();
    wnoutrefresh(stdscr); // the clear of the first update, done here at once
    updateTerminal();

    appendReset("sgr0");
    appendReset("cnorm");
    appendReset("rmkx");
    appendReset("rmcup");
    alternateScreen = hasCapability("rmcup");

    // After initscr, so that ours replace the handlers curses installs.
    installSignalHandlers();
    return HostTerminalProblem::none;
}

bool terminalStarted() { return started; }

TerminalLayout currentLayout() { return layoutFor(LINES, COLS, origin); }

void updateTerminal() {
    if (!isendwin()) {
        doupdate();
        return;
    }
    // Taken up again after an end, curses reads the terminal's size anew.
    CappedSizeInEnvironment size;
    doupdate();
}

void showScreen(const VideoMemory& screen) {
    drawScreen(screen, charset, currentLayout());
    updateTerminal();
}

void followResize() {
    clearResize();
    int lines = 0, columns = 0;
    cappedSize(lines, columns);
    if (lines > 0 && columns > 0 && (lines != LINES || columns != COLS)) {
        resizeterm(lines, columns);
        keysMayWait(); // curses puts KEY_RESIZE before the keys
    }
}

void followContinue() {
    clearContinued();
    // The stop gave the terminal back; ended here as curses knows it, the
    // next update takes it again and draws everything.
    if (!isendwin()) endwin();
    clearok(curscr, TRUE);
    followResize();
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void releaseUnreadTerminal() {
    if (started && !isendwin()) endwin();
    restoreTerminalModes();
}

void giveTerminalBack() {
    if (!started || isendwin()) return;
    // Without an alternate screen the picture stays; the legend below it is
    // no part of it and goes, and the shell goes on in its row.
    TerminalLayout layout = currentLayout();
    bool legendRowStays = !alternateScreen && layout.legend;
    if (legendRowStays) {
        move(layout.top + legendRow, 0);
        clrtoeol();
        wnoutrefresh(stdscr);
        updateTerminal();
    }
    endwin();
    // curses leaves the cursor on the terminal's last row. Without an
    // alternate screen the picture stays, and in a terminal no taller than it
    // that row is its foot: the shell's next line goes below it instead.
    if (!alternateScreen && LINES <= screenRows) writeAll(STDOUT_FILENO, "\n");
    if (legendRowStays) placeCursorAtRow(layout.top + legendRow);
}

// After the terminal is given back, its alternate screen takes the picture
// away, so the last screen is printed once. A terminal without an alternate
// screen keeps the picture, so there the last screen (which no key wait has
// shown) is drawn before the terminal is given back.
void leaveTerminal(const VideoMemory& screen) {
    if (!reclaimTerminal()) {
        releaseUnreadTerminal();
        return;
    }
    bool there = isatty(STDOUT_FILENO) != 0; // not after a hang-up
    bool fits = started && currentLayout().fits;
    bool print = there && (!started || alternateScreen || !fits);
    if (!started) charset = localeCharset();
    if (there && started && !alternateScreen && fits && !isendwin()) showScreen(screen);
    giveTerminalBack();
    if (print) writeAll(STDOUT_FILENO, plainScreenText(screen, charset).view());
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
