#include "platform/host_ncurses_drawing.h"

#include <cstring>
#include <cwchar>
#include <ncurses.h>

namespace {

// What stands in the terminal now, so that only changed cells are sent.
VideoMemory drawn{};
bool drawnValid = false;
int drawnLines = -1, drawnColumns = -1;

// The terminal's cell for each code of the picture, made once for the
// character set: made for every cell drawn (setcchar and wcwidth each time)
// they cost more than the rest of the drawing.
cchar_t glyphs[256];
bool glyphsMade = false;
TerminalCharset glyphsCharset = TerminalCharset::ascii;

void putCharacter(int row, int column, char32_t ch) {
    wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, 0, nullptr);
    mvadd_wch(row, column, &cell);
}

const cchar_t* glyphsFor(TerminalCharset charset) {
    if (glyphsMade && glyphsCharset == charset) return glyphs;
    for (int code = 0; code < 256; ++code) {
        char32_t ch = shownCharacter(static_cast<std::uint8_t>(code), charset);
        if (charset == TerminalCharset::utf8 && wcwidth(static_cast<wchar_t>(ch)) != 1)
            ch = shownCharacter(static_cast<std::uint8_t>(code), TerminalCharset::ascii);
        wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
        setcchar(&glyphs[code], text, A_NORMAL, 0, nullptr);
    }
    glyphsMade = true;
    glyphsCharset = charset;
    return glyphs;
}

// Hands curses the codes as one run of cells from (row, column) on; each
// shows as one printable character of one column, so the run is copied as
// it is (add_wchnstr) instead of cell by cell.
void putCodes(int row, int column, const std::uint8_t* codes, int count, TerminalCharset charset) {
    const cchar_t* glyph = glyphsFor(charset);
    cchar_t cells[screenColumns];
    if (count > screenColumns) count = screenColumns;
    for (int i = 0; i < count; ++i) cells[i] = glyph[codes[i]];
    mvadd_wchnstr(row, column, cells, count);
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

} // namespace

void drawScreen(const VideoMemory& screen, TerminalCharset charset, const TerminalLayout& layout) {
    if (LINES != drawnLines || COLS != drawnColumns) {
        werase(stdscr); // a changed size redraws everything once
        drawnValid = false;
        drawnLines = LINES;
        drawnColumns = COLS;
    }
    if (!layout.fits) {
        if (!drawnValid) showNotice();
        drawnValid = true;
        wnoutrefresh(stdscr);
        return;
    }
    // Of each row, the cells from its first changed one to its last.
    for (int row = 0; row < screenRows; ++row) {
        const std::uint8_t* now = screen.cells[row];
        int first = 0, last = screenColumns - 1;
        if (drawnValid) {
            const std::uint8_t* before = drawn.cells[row];
            if (std::memcmp(now, before, screenColumns) == 0) continue;
            while (now[first] == before[first]) ++first;
            while (now[last] == before[last]) --last;
        }
        putCodes(layout.top + row, layout.left + first, now + first, last - first + 1, charset);
    }
    if (layout.legend && !drawnValid) {
        std::uint8_t legend[screenColumns];
        int length = 0;
        for (char c : keyLegend)
            if (length < screenColumns && layout.left + length < COLS)
                legend[length++] = static_cast<std::uint8_t>(c);
        putCodes(layout.top + legendRow, layout.left, legend, length, charset);
    }
    drawn = screen;
    drawnValid = true;
    CellSpot cursor = cursorSpot(screen);
    move(layout.top + cursor.row, layout.left + cursor.column);
    wnoutrefresh(stdscr);
}
