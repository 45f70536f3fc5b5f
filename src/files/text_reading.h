#pragma once
// Text reading of a file by its DOS name (files/dos_paths.h), a character at
// a time: the grade list file. One text is open for reading at a time.
// Character 26 ends the text as the physical end does: reads stop there.

#include <cstdint>
#include <string_view>

// Opens an existing regular file: 0 or a DOS error number. The list that the
// program holds (files/held_list.h) is read from the file it locked.
std::uint8_t openTextRead(std::string_view name);
// The next character; at the end of the file 26, and the position stays.
std::uint8_t readTextChar();
// The next character is CR or 26, or the file is at its end (LF is no line end).
bool textEoln();
// The next character is 26, or the file is at its end.
bool textEof();
// 0, or the DOS error of the first read that failed since the open (a failed
// read then behaves as the end of the file).
std::uint8_t textReadError();
void closeTextRead();
