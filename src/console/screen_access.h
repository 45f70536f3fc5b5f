#pragma once
// The lowest layer of the console: the cursor, runs of one glyph, keys and the
// date through the BIOS and DOS services, and plain text output to DOS
// standard output, which shows it at the cursor and moves the cursor on.

#include <cstdint>
#include <string_view>

#include "gradelist/fixed_string.h"

// Waits for a key and returns its character code (0 for an extended key). The
// scan code stays in AH of `regs` until the next service call.
std::uint8_t readKey();

// Moves the cursor; no range check.
void gotoXY(std::uint8_t column, std::uint8_t row);
std::uint8_t cursorRow();
std::uint8_t cursorCol();

// Writes glyph count times from the cursor to the right; the cursor stays.
void repeatChar(std::uint8_t count, std::uint8_t glyph);

// Video mode 7: clears the screen, cursor to (0, 0).
void setTextMode();

// Today as dd/mm/yy, single digits led by a blank: " 5/ 3/94".
FixedString<8> todayText();

// Text output at the cursor (DOS standard output).
void writeText(std::string_view text);
void writeGlyph(std::uint8_t glyph);
// CR LF: the cursor to column 0 of the next row.
void writeLineEnd();

// Ends the program with the exit code, as DOS function 0x4C does.
[[noreturn]] void exitProgram(std::uint8_t code);

// Glyphs of code page 437 that the program draws.
namespace glyph {
constexpr std::uint8_t fieldStart = 16, fieldEnd = 17, arrowUp = 24, arrowDown = 25;
constexpr std::uint8_t vertical = 186, topRight = 187, bottomRight = 188, bottomLeft = 200;
constexpr std::uint8_t topLeft = 201, horizontal = 205, enterCorner = 217, modifiedMark = 247;
} // namespace glyph

// "<┘", the Enter key's sign.
inline constexpr std::string_view enterSign = "<\xD9";
