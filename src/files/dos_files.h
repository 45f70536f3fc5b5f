#pragma once
// Files and character devices as DOS gives them to the program, on a Linux
// host. At most one file is open at a time in each of the three ways of use:
// text reading (the grade list file), text writing (the grade list file or
// the report output) and byte reading (the system settings file).
//
// Names are DOS names. A bare name is a file in the current directory, its
// letters matched without regard to case; "C:\DIR\NAME" (either slash) lives
// under the directory that KWANTO_DRIVE_C names. PRN, AUX and the other
// device names reach the devices (files/devices.h). Every result is 0 or a
// DOS error number (see dosError).

#include <cstdint>
#include <string_view>

namespace dosError {
constexpr std::uint8_t fileNotFound = 2, pathNotFound = 3, tooManyOpenFiles = 4;
constexpr std::uint8_t accessDenied = 5, invalidHandle = 6, insufficientMemory = 8;
constexpr std::uint8_t invalidDrive = 15, notSameDevice = 17, writeProtected = 19;
constexpr std::uint8_t driveNotReady = 21, outOfPaper = 28, writeFault = 29, readFault = 30;
constexpr std::uint8_t generalFailure = 31, sharingViolation = 32, diskFull = 39;
constexpr std::uint8_t fileExists = 80;
} // namespace dosError

// The one table from host errors (errno) to DOS error numbers; `writing` tells
// a failed write (disk full, write fault) from a failed read.
std::uint8_t dosErrorFromErrno(int err, bool writing);
// The same table for a character device: out of paper, not ready, write fault.
std::uint8_t deviceErrorFromErrno(int err);

// A bare file name in the current directory: no drive, no directory and no
// character that DOS refuses in a name (* ? " < > | : or a control character).
bool isPlainFileName(std::string_view name);

// Text reading. Only regular files are opened. Character 26 ends the text as
// the physical end does: reads stop there.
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

// Text writing.
// A file that replaces its old version only when the whole text has been
// written: the text goes to a new file beside it, and closeTextWrite syncs it
// and renames it over the old one, keeping the old one's permissions.
std::uint8_t createTextFile(std::string_view name);
// The report output: a device by its name, or a file created or emptied now.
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

// Byte reading.
std::uint8_t openByteRead(std::string_view name);
// Positions at a byte offset counted from 0.
void seekByte(std::uint32_t offset);
// The next byte, moving on by one; 0 past the end of the file.
std::uint8_t readByte();
// True once a read went past the end of the file.
bool byteReadPastEnd();
void closeByteRead();
