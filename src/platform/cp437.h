#pragma once
// Code page 437, the palmtop's character set: each byte's Unicode character,
// and a readable ASCII stand-in for terminals without UTF-8.

#include <cstdint>
#include <string>

char32_t cp437ToUnicode(std::uint8_t code);
// The byte from 128 up whose character is c, or 0 when code page 437 has no
// such character there. The display table read backwards: the platform layer
// stands below the file layer's conversions and keeps its own.
std::uint8_t cp437FromUnicode(char32_t c);
char cp437ToAscii(std::uint8_t code);

// One byte's character as UTF-8.
std::string cp437ToUtf8(std::uint8_t code);
