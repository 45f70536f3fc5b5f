#pragma once
// Byte reading of a file by its DOS name (files/dos_paths.h), at offsets: the
// system settings file. One file is open for byte reading at a time.

#include <cstdint>
#include <string_view>

// Opens an existing regular file: 0 or a DOS error number.
std::uint8_t openByteRead(std::string_view name);
// Positions at a byte offset counted from 0.
void seekByte(std::uint32_t offset);
// The next byte, moving on by one; 0 past the end of the file.
std::uint8_t readByte();
// True once a read went past the end of the file.
bool byteReadPastEnd();
void closeByteRead();
