/*
 * Paints the text screen through ncurses, sending only the cells whose code differs from the
 * previous call. drawScreen compares with `drawn`, which counts only while `drawnValid` is set; a
 * new terminal size clears that flag, so cells and legend are painted again. A layout that does
 * not fit gets the notice instead.
 */
#include "console/platform/host_ncurses_drawing.h"

#include <cwchar>
#include <ncurses.h>

#include "console/platform/host_ncurses_terminal.h"

namespace {

// What stands in the terminal now, so that only changed cells are sent.
VideoMemory drawn{};
bool drawnValid = false;
// No real terminal has size -1, so the first call takes the changed-size path and paints
// everything.
int drawnLines = -1, drawnColumns = -1;

void putCharacter(int row, int column, char32_t ch) {
    wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, 0, nullptr);
    mvadd_wch(row, column, &cell);
}

void putGlyph(int row, int column, std::uint8_t code, TerminalCharset charset) {
    char32_t ch = shownCharacter(code, charset);
    // wcwidth gives -1 for a character the locale cannot print and 2 for a wide one, which would
    // cover the next cell; both fall back to ASCII.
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
        // A line that fills the row ends with column == COLS, outside the window, so the cursor
        // stops at COLS - 1.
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
        updateTerminal();
        return;
    }
    for (int row = 0; row < screenRows; ++row)
        for (int column = 0; column < screenColumns; ++column) {
            std::uint8_t code = screen.cells[row][column];
            if (drawnValid && drawn.cells[row][column] == code) continue;
            putGlyph(layout.top + row, layout.left + column, code, charset);
        }
    if (layout.legend && !drawnValid) {
        int column = layout.left;
        for (char c : keyLegend) {
            if (column >= COLS) break;
            putGlyph(layout.top + legendRow, column++, static_cast<std::uint8_t>(c), charset);
        }
    }
    drawn = screen;
    drawnValid = true;
    CellSpot cursor = cursorSpot(screen);
    // Comes after all the painting, because each mvadd_wch moves the cursor too.
    move(layout.top + cursor.row, layout.left + cursor.column);
    wnoutrefresh(stdscr);
    updateTerminal();
}
