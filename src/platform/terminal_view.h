#pragma once
// What the terminal host decides without touching the terminal: how the
// terminal's keys become PC keys, how the 40x8 picture sits in a terminal of
// any size, which characters a terminal without UTF-8 gets, and the last
// screen as plain text for the shell after the program has ended.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/host.h"
#include "host/video_memory.h"

// ---- Keys ------------------------------------------------------------------

// What a terminal key outside the tables becomes: the host drops it.
constexpr HostKey noKey = {0, 0};
inline bool isNoKey(HostKey key) { return key.ascii == 0 && key.scan == 0; }

// A plain byte (0..255) read from the terminal. CR and LF are Enter, DEL and
// BS are Backspace, printable ASCII and Ctrl+letter type themselves; other
// control codes and bytes above 126 are noKey.
HostKey keyForTerminalByte(int byte);

// A character beyond ASCII typed in the terminal, as the locale decodes the
// terminal's input (UTF-8 or any other): the key that types its code page 437
// letter, as a PC with a national keyboard gives it (that character code,
// scan code 0); noKey for a character that code page 437 does not have.
HostKey keyForTypedCharacter(char32_t c);

// A special key by its curses name ("KEY_UP", "KEY_F(7)", "KEY_ENTER");
// noKey for every name outside the table.
HostKey keyForTerminalName(std::string_view name);

// The key read right after a lone Esc, both sent together: a letter makes
// Alt+letter; anything else is noKey (then the Esc counts on its own and the
// next key is read as itself).
HostKey altKeyAfterEscape(int next);

// The keys of the numeric keypad while the terminal is in its application
// keypad mode, which curses switches on together with the cursor keys: Esc O
// and a letter. On the PC the keypad types its characters, so these do too;
// the keypad's Enter is Enter.
struct KeypadSequence {
    const char* sequence;
    std::uint8_t typed;
};
constexpr KeypadSequence keypadSequences[] = {
    {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'}, {"\033Os", '3'}, {"\033Ot", '4'},
    {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'}, {"\033Ox", '8'}, {"\033Oy", '9'},
    {"\033On", '.'}, {"\033Ol", ','}, {"\033Ok", '+'}, {"\033Om", '-'}, {"\033Oj", '*'},
    {"\033Oo", '/'}, {"\033OX", '='}, {"\033OM", '\r'},
};

// How far the bytes that came right after an Esc (at least one) are a control
// sequence that a terminal sends for a key: Esc [ parameters and a final
// byte, Esc [ [ and a letter (function keys of the Linux console), or Esc O,
// optional parameters and a final byte. A sequence that the terminal
// description does not name stands for a key outside the tables and is
// dropped whole, so that none of its bytes is taken as Esc or as typing.
enum class EscapeScan {
    notSequence, // not a control sequence: the Esc counts on its own
    goesOn,      // a control sequence so far; more bytes belong to it
    complete,    // the last byte ended it
    broken,      // the last byte cannot belong to it: it is a key of its own
};
EscapeScan scanEscapeSequence(std::string_view afterEscape);

// ---- Characters -------------------------------------------------------------

enum class TerminalCharset { utf8, ascii };

// The terminal's character set from the locale's codeset name ("UTF-8").
TerminalCharset charsetForCodeset(std::string_view codeset);

// The character a code page 437 byte is shown as.
char32_t shownCharacter(std::uint8_t code, TerminalCharset charset);

// ---- Layout -----------------------------------------------------------------

// Where the picture stands in a terminal larger than it: in the middle, or
// at the top left (KWANTO_ORIGIN=top-left).
enum class PictureOrigin { centre, topLeft };

// The origin a setting asks for: "top-left" (in any case) is the top left;
// anything else, an unset one too, the middle.
PictureOrigin pictureOriginFor(const char* setting);

struct TerminalLayout {
    bool fits;   // the whole picture fits the terminal
    bool legend; // the key legend fits on the row below the picture
    int top;     // the terminal's row of the picture's first row
    int left;    // the terminal's column of the picture's first column
};

// The picture in the middle of the terminal (halfway, the odd row or column
// below and right of it) or at its top left, the legend on the row below it.
TerminalLayout layoutFor(int lines, int columns, PictureOrigin origin);

// Row of the key legend below the picture, and its text in code page 437,
// cut to the terminal's width when shown. It names only what holds on every screen: the
// Enter sign, and the palmtop's keys for up and down (F7 and Up, Alt+M and
// Down are the same key wherever the program reads one). What Esc does
// depends on the screen, so the legend does not say.
constexpr int legendRow = screenRows;
constexpr std::string_view keyLegend = "<\xD9=Enter  F7=\x18  Alt+M=\x19";

// The notice that stands in for the picture while the terminal is too small.
constexpr std::string_view smallTerminalNotice[] = {
    "Venster te klein.",
    "Maak het minstens",
    "40 x 8 tekens groot.",
};

struct CellSpot {
    int column, row;
};

// Where the terminal cursor stands for the program's cursor: on the cell, or
// on the nearest cell of the picture when the cursor is outside it.
CellSpot cursorSpot(const VideoMemory& screen);

// ---- The last screen ----------------------------------------------------------

// The screen as plain text: 8 lines, each without trailing blanks and ending
// in '\n', in UTF-8 or in the ASCII stand-ins.
struct ScreenText {
    char bytes[screenRows * (screenColumns * 3 + 1)];
    std::size_t length;

    std::string_view view() const { return {bytes, length}; }
};

ScreenText plainScreenText(const VideoMemory& screen, TerminalCharset charset);
