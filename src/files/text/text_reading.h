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
//
// A file is read in large pieces at their offsets (a list the program
// writes is one piece), bytes in memory where they lie. The characters go
// out through a window on the piece that the reads below take from, one at
// a time or in runs.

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

// The characters of the open text that have not been read yet, as far as
// the present piece goes: [next, end) are what readTextChar would give one
// by one, and a reader that takes characters in runs (the list file's
// fields) takes them by moving `next` on, never past `end`. The window
// never holds the text's character 26: it ends there. A byte beyond ASCII is
// in it only once the character set is told (beyondAsciiPlain: as code page
// 437; else as UTF-8).
struct TextWindow {
    const unsigned char* next = nullptr;
    const unsigned char* end = nullptr;
    // The text ends its lines at a bare LF as well as at CR: its first line
    // end is an LF alone (see textEoln). Known once a CR or LF is in view.
    bool lineEndsAtLf = false;
    // The text is told code page 437: a byte beyond ASCII is one character.
    bool beyondAsciiPlain = false;
};
extern TextWindow textWindow;

// Fills an empty window with the text's next piece: false at the end of the
// text (or at a read error, which textReadError then tells).
bool textMore();

// The next character; at the end of the file 26, and the position stays.
inline std::uint8_t readTextChar() {
    if (textWindow.next == textWindow.end && !textMore())
        return 26;
    return *textWindow.next++;
}

// textEoln for a next character that may end the line: a control character,
// or none in the window.
bool textLineEndsHere();

// The next character is CR or 26, or the file is at its end, or it is an LF
// that does not follow a CR in a text that ends its lines with LF. Which
// one a text does is decided by its first line end: LF alone there, and
// its lines end at LF as well as at CR; CR LF (or CR) there, and they end
// at CR only, a bare LF being a character of the line, as the palmtop read
// it.
inline bool textEoln() {
    if (textWindow.next != textWindow.end && *textWindow.next > 26)
        return false; // every character of a field: one test
    return textLineEndsHere();
}

// The next character is 26, or the file is at its end.
inline bool textEof() {
    return textWindow.next == textWindow.end && !textMore();
}

// 0, or the DOS error of the first read that failed since the open (a failed
// read then behaves as the end of the file).
std::uint8_t textReadError();
void closeTextRead();
