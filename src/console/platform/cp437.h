#pragma once
// Code page 437, the palmtop's character set: each byte's Unicode character,
// and a readable ASCII stand-in for terminals without UTF-8.

#include <cstdint>
#include <string>

char32_t cp437ToUnicode(std::uint8_t code);
char cp437ToAscii(std::uint8_t code);

// One byte's character as UTF-8.
std::string cp437ToUtf8(std::uint8_t code);
