#pragma once
// The PC's BIOS and DOS as the program expects them, emulated on the 40x8
// video memory. Services are called the PC way: set registers in `regs`, then
// issue the interrupt.
//
//   0x10 video:    AH 0x00 set mode (mode 7 clears the screen, cursor to 0,0),
//                  0x02 set cursor (DL column, DH row), 0x03 read cursor,
//                  0x0A write AL CX times from the cursor without moving it
//   0x16 keyboard: AH 0x00 wait for a key: AL character code, AH scan code
//   0x17 printer:  AH 0x01 initialise port DX, status in AH (files/devices/devices.h)
//   0x21 DOS:      AH 0x2A today's date: CX year, DH month, DL day
//                  AH 0x4C end the program with return code AL
//
// Unknown services set the carry flag and change nothing else.

#include <cstdint>
#include <string_view>

#include "platform/registers.h"
#include "host/video_memory.h"

extern VideoMemory video;

constexpr std::uint16_t carryFlag = 0x0001;

void intr(std::uint8_t number);

// DOS standard output, the console device: the text is shown at the cursor,
// which moves past it. CR goes to column 0, LF to the next row; every other
// byte, codes below 32 included, is shown as its glyph. Nothing wraps or
// scrolls: what falls outside the screen is dropped.
void consoleWrite(std::string_view text);

// From now on the keyboard service answers every wait at once with Esc: the
// program is being stopped and nobody is there to press a key.
void stopKeyboard();

// Puts the screen on the real display at once. The display otherwise follows
// at every key wait; a caller about to do work that may take a while (reading
// or writing the list, opening the printer) calls this first, so the text it
// has just put up is on display meanwhile.
void showScreenNow();

// Registers, screen and cursor as at power-on (the keyboard answers again).
void resetMachine();
