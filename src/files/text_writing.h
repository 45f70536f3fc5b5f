#pragma once
// Text writing by DOS name (files/dos_paths.h): the grade list file, saved
// the safe way, or the report output, a device or a file. One text output is
// open at a time; opening one ends one that a caller left open.

#include <cstdint>
#include <string_view>

// A file that replaces its old version only when the whole text has been
// written (files/safe_save.h): closeTextWrite finishes the replacement.
// Device names are refused. 0 or a DOS error number.
std::uint8_t createTextFile(std::string_view name);
// The report output: a device by its name (files/devices.h), or a file
// created or emptied now. 0 or a DOS error number.
std::uint8_t openTextOutput(std::string_view name);
void writeOut(std::string_view text);
void writeOutChar(char c);
// A non-negative number in decimal, no blanks or leading zeros.
void writeOutNumber(std::uint32_t number);
// CR LF.
void writeOutLineEnd();
// Ends the text output: 0 when every byte reached its place, else the DOS
// error of the first failure (a file created with createTextFile then keeps
// its old contents and no new file is left behind).
std::uint8_t closeTextWrite();
