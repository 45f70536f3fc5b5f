#pragma once
// Every screen is drawn from scratch on the title frame: a double-line border
// around the whole display with "KWANTO 1.0" in its top edge and the modified
// mark in its top-right corner. The bottom edge (row 7) is the message line on
// which prompts and messages appear. Content goes in rows 1..6 from column 1.
// The program never reads the screen back.

#include <cstdint>
#include <string_view>

// Clears the screen and draws the title frame; cursor at (1, 1).
void titleScreen();

// A double-line box at the cursor (x0, y0): columns x0..x0+width, rows
// y0..y0+height+1, blank inside, the title right against the top-right
// corner. Leaves the cursor at (x0 + 1, y0 + 1).
void drawBox(std::uint8_t width, std::uint8_t height, std::string_view title);

// Rewrites the message line with the text ending in column 35; cursor at
// (36, 7). An empty text only clears it.
void bottomMessage(std::string_view text);

// The text from column 1 of the cursor's row.
void writeAtLineStart(std::string_view text);

// The text from column 1 of the cursor's row, then the cursor to column 1 of
// the next row.
void writeLine(std::string_view text);

// The text on the message line, then the next key's character code with a..z
// uppercased (0 for an extended key).
std::uint8_t ask(std::string_view text);

// ASCII uppercasing: only a..z change.
std::uint8_t upperCase(std::uint8_t c);
