// The terminal host: shows the 40x8 video memory in the real terminal through
// ncursesw and turns the terminal's keys into PC keyboard codes.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <ncurses.h>

#include "console/platform/cp437.h"
#include "console/platform/host.h"
#include "console/platform/keyboard.h"

namespace {

bool started = false;

void start() {
    if (started) return;
    started = true;
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
}

void show(const VideoMemory& screen) {
    for (int row = 0; row < screenRows; ++row)
        for (int col = 0; col < screenColumns; ++col) {
            wchar_t wc[2] = {static_cast<wchar_t>(cp437ToUnicode(screen.cells[row][col])), 0};
            cchar_t cc;
            setcchar(&cc, wc, A_NORMAL, 0, nullptr);
            mvadd_wch(row, col, &cc);
        }
    int col = screen.cursorColumn < screenColumns ? screen.cursorColumn : screenColumns - 1;
    int row = screen.cursorRow < screenRows ? screen.cursorRow : screenRows - 1;
    move(row, col);
    refresh();
}

constexpr struct {
    int curses;
    std::uint8_t scan;
} extendedKeys[] = {
    {KEY_UP, scan::up},       {KEY_DOWN, scan::down},     {KEY_LEFT, scan::left},
    {KEY_RIGHT, scan::right}, {KEY_PPAGE, scan::pageUp},  {KEY_NPAGE, scan::pageDown},
    {KEY_HOME, scan::home},   {KEY_END, scan::end},       {KEY_IC, scan::insert},
    {KEY_DC, scan::del},      {KEY_F(11), scan::f11},     {KEY_F(12), scan::f12},
};

} // namespace

HostKey hostWaitKey(const VideoMemory& screen) {
    start();
    for (;;) {
        show(screen);
        int c = getch();
        if (c == ERR || c == KEY_RESIZE) continue;
        if (c == 27) {
            timeout(0);
            int next = getch();
            timeout(-1);
            if (next != ERR && next < 128) {
                HostKey alt = altKeyFor(static_cast<char>(next));
                if (alt.scan != 0) return alt;
            }
            return keyForChar(27);
        }
        if (c == KEY_BACKSPACE) return keyForChar(8);
        if (c == KEY_ENTER) return keyForChar(13);
        if (c >= KEY_F(1) && c <= KEY_F(10))
            return extendedKey(static_cast<std::uint8_t>(scan::f1 + (c - KEY_F(1))));
        for (const auto& k : extendedKeys)
            if (c == k.curses) return extendedKey(k.scan);
        if (c >= 0 && c < 128) return keyForChar(static_cast<std::uint8_t>(c));
    }
}

HostDate hostToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {static_cast<std::uint16_t>(local.tm_year + 1900),
            static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)};
}

void hostExit(std::uint8_t code, const VideoMemory& screen) {
    if (started) {
        show(screen);
        endwin();
    }
    std::exit(code);
}
