#pragma once
// The PC keyboard's codes: what the keyboard service reports for each key as
// a character code and a scan code. Both hosts translate their keys here.

#include <cstdint>
#include <string_view>

#include "host/host.h"

// Scan codes of the extended keys the program knows by name.
namespace scan {
constexpr std::uint8_t escape = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C;
constexpr std::uint8_t f1 = 0x3B, f7 = 0x41, f10 = 0x44, f11 = 0x85, f12 = 0x86;
constexpr std::uint8_t home = 0x47, up = 0x48, pageUp = 0x49, left = 0x4B, right = 0x4D;
constexpr std::uint8_t end = 0x4F, down = 0x50, pageDown = 0x51, insert = 0x52, del = 0x53;
constexpr std::uint8_t altM = 0x32;
} // namespace scan

// The key that types character c (ASCII 1..127): its code and the scan code of
// its key on a US layout; Ctrl+letter gives codes 1..26.
HostKey keyForChar(std::uint8_t c);

// Alt+letter: character code 0 and the letter key's scan code ({0, 0} for a
// character that is not a letter).
HostKey altKeyFor(char letter);

// A key by its name as written in key scripts and documentation: "Enter",
// "Esc", "BS", "Tab", "Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home",
// "End", "Ins", "Del", "F1".."F12", "Alt+M" (any letter). {0, 0} when unknown.
HostKey keyByName(std::string_view name);
