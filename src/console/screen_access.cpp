/*
 * The BIOS and DOS wrappers put a function number in AH of the shared `regs`, load the arguments
 * and raise the interrupt: 0x10 for the screen, 0x16 for keys, 0x21 for DOS. Results are read from
 * `regs` straight after the call.
 */
#include "console/screen_access.h"

#include <cstdlib>

#include "platform/bios.h"
#include "gradelist/text.h"

std::uint8_t readKey() {
    regs.setAh(0x00);
    intr(0x16);
    return regs.al();
}

void gotoXY(std::uint8_t column, std::uint8_t row) {
    regs.setAh(0x02);
    regs.setBh(0);
    regs.setDl(column);
    regs.setDh(row);
    intr(0x10);
}

std::uint8_t cursorRow() {
    regs.setAh(0x03);
    regs.setBh(0);
    intr(0x10);
    return regs.dh();
}

std::uint8_t cursorCol() {
    regs.setAh(0x03);
    regs.setBh(0);
    intr(0x10);
    return regs.dl();
}

void repeatChar(std::uint8_t count, std::uint8_t glyph) {
    regs.setAh(0x0A);
    regs.setBh(0);
    // Sets all of CX, so no old CH can enlarge the count.
    regs.cx = count;
    regs.setAl(glyph);
    intr(0x10);
}

void setTextMode() {
    regs.setAh(0x00);
    regs.setAl(0x07);
    intr(0x10);
}

FixedString<8> todayText() {
    regs.setAh(0x2A);
    intr(0x21);
    // DL is the day, DH the month, CX the full year: 5, 3, 1994.
    return dateText(regs.dl(), regs.dh(), regs.cx);
}

void writeText(std::string_view text) {
    consoleWrite(text);
}

void writeGlyph(std::uint8_t glyph) {
    char c = static_cast<char>(glyph);
    consoleWrite({&c, 1});
}

void writeLineEnd() {
    consoleWrite("\r\n");
}

void exitProgram(std::uint8_t code) {
    regs.setAh(0x4C);
    regs.setAl(code);
    intr(0x21);
    std::abort(); // DOS does not return from function 0x4C
}
