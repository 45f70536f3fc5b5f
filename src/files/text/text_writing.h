#pragma once
// Text writing by DOS name (files/dos_paths.h): the grade list file, saved
// the safe way, or the report output, a device or a file. One text output is
// open at a time; opening one ends one that a caller left open.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/charset.h"
#include "files/save/rescue_path.h"

// A file that replaces its old version only when the whole text has been
// written (files/save/safe_save.h): closeTextWrite finishes the replacement.
// Device names are refused. 0 or a DOS error number.
std::uint8_t createTextFile(std::string_view name);
// A rescue file of the list `listName` in the rescue folder, saved the same
// safe way under a name of its own (files/save/safe_save.h). 0 or a DOS error.
// `place` is where (files/save/rescue_path.h).
std::uint8_t createRescueFile(std::string_view listName, RescuePlace place);
// The report output: a device by its name (files/devices/devices.h), or a file
// created or emptied now, in the character set that its sink takes
// (reportCharset in files/devices/devices.h). 0 or a DOS error number.
std::uint8_t openTextOutput(std::string_view name);

// A text output into memory, for a text that is looked at before it goes
// anywhere: at most `capacity` bytes into `buffer`; a longer text fails the
// output with insufficientMemory. closeTextWrite ends it, and
// memoryOutputSize then tells how many bytes it holds.
std::uint8_t openMemoryOutput(char* buffer, std::size_t capacity);
std::size_t memoryOutputSize();

// The character set of the open output. Texts handed to writeOut are code
// page 437 and reach a UTF-8 output converted; ASCII goes as it is. A list
// file starts in code page 437, a report as its sink takes it.
void setOutputCharset(Charset charset);
Charset outputCharset();

void writeOut(std::string_view text);
void writeOutChar(char c);
// Bytes as they are, whatever the output's character set (a printer's
// control codes).
void writeOutBytes(std::string_view bytes);
// UTF-8 text: as it is to a UTF-8 output, as its code page 437 form (nearest
// letters included) to a code page 437 one.
void writeOutUtf8(std::string_view text);
// A non-negative number in decimal, no blanks or leading zeros.
void writeOutNumber(std::uint32_t number);
// CR LF.
void writeOutLineEnd();
// Ends the text output: 0 when every byte reached its place, else the DOS
// error of the first failure (a file created with createTextFile then keeps
// its old contents and no new file is left behind).
std::uint8_t closeTextWrite();
