#pragma once
// Text reading of a file by its DOS name (files/dos_paths.h), a character at
// a time: the grade list file. One text is open for reading at a time.
// Character 26 ends the text as the physical end does: reads stop there.
//
// The character set is told from the whole text (files/charset.h: a byte
// order mark, or strict UTF-8 beyond ASCII, is UTF-8), as it is read: before
// the reads give its first character beyond ASCII, it is known. A text in
// code page 437 is read once; a UTF-8 one reads its rest ahead once, at its
// first character beyond ASCII. Reads start behind a byte order mark. The
// characters are the file's bytes either way.

#include <cstdint>
#include <string_view>

#include "files/charset.h"

// Opens an existing regular file: 0 or a DOS error number. The list that the
// program holds (files/save/held_list.h) is read from the file it locked.
std::uint8_t openTextRead(std::string_view name);
// Opens bytes in memory as a text, read as a file's bytes are read: a text
// looked at before it is written. The bytes must stay until closeTextRead.
// Always 0.
std::uint8_t openTextReadBytes(std::string_view bytes);
// The character set of the open text, and whether it began with the UTF-8
// byte order mark (which reads do not give). Asked before the reads have
// told it, the rest of the text is scanned then (a read error there is the
// text's, as for any read).
Charset textCharset();
bool textByteOrderMark();
// The next character; at the end of the file 26, and the position stays.
std::uint8_t readTextChar();
// The next character is CR or 26, or the file is at its end, or it is an LF
// that does not follow a CR in a text that ends its lines with LF. Which
// one a text does is decided by its first line end: LF alone there, and
// its lines end at LF as well as at CR; CR LF (or CR) there, and they end
// at CR only, a bare LF being a character of the line, as the palmtop read
// it.
bool textEoln();
// Takes the characters from here that a field reads one by one without
// further tests, up to the end of the buffer's present filling: 32 and
// above except '"' and ',', and those beyond ASCII only where beyondAscii
// is true or the text is known to be code page 437. None of them is a line
// end. Empty at any other character or at the end. `more` is true when the
// run reached the end of the filling and may go on in the next. The view
// lasts until the next read.
std::string_view takeTextRun(bool beyondAscii, bool& more);
// The next character is 26, or the file is at its end.
bool textEof();
// 0, or the DOS error of the first read that failed since the open (a failed
// read then behaves as the end of the file).
std::uint8_t textReadError();
void closeTextRead();
