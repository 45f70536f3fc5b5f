#pragma once
// The text screen of the palmtop: 40 columns by 8 rows of code page 437 bytes,
// and the BIOS cursor. Positions are (column, row) counted from 0. The cursor
// may stand outside the 40x8 area (callers compute positions in bytes);
// anything written there is dropped, never stored outside the cells.

#include <cstdint>

constexpr std::uint8_t screenColumns = 40;
constexpr std::uint8_t screenRows = 8;

struct VideoMemory {
    std::uint8_t cells[screenRows][screenColumns];
    std::uint8_t cursorColumn;
    std::uint8_t cursorRow;
};

// Stores glyph at (column, row) when that cell exists.
inline void putCell(VideoMemory& v, std::uint8_t column, std::uint8_t row, std::uint8_t glyph) {
    if (column < screenColumns && row < screenRows) v.cells[row][column] = glyph;
}

// Every cell blank and the cursor at (0, 0).
inline void clearVideo(VideoMemory& v) {
    for (auto& row : v.cells)
        for (auto& cell : row) cell = ' ';
    v.cursorColumn = 0;
    v.cursorRow = 0;
}
