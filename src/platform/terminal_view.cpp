/*
 * Computes each answer from the arguments and constant tables alone, with no state kept between
 * calls. Key input is brought to one form and handed to the PC keyboard's functions or looked up
 * by name, and what has no PC key ends as noKey. The character set derived from the locale's
 * codeset decides how screen codes are turned into text, and the origin read from the setting
 * decides where the layout puts the picture.
 */
#include "platform/terminal_view.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

// curses key name -> the PC key that stands for it
constexpr struct {
    std::string_view name;
    HostKey key;
} specialKeys[] = {
    {"KEY_ENTER", {13, scan::enter}},
    {"KEY_BACKSPACE", {8, scan::backspace}},
    {"KEY_BTAB", {0, scan::tab}}, // Shift+Tab
    {"KEY_UP", {0, scan::up}},
    {"KEY_DOWN", {0, scan::down}},
    {"KEY_LEFT", {0, scan::left}},
    {"KEY_RIGHT", {0, scan::right}},
    {"KEY_PPAGE", {0, scan::pageUp}},
    {"KEY_NPAGE", {0, scan::pageDown}},
    {"KEY_HOME", {0, scan::home}},
    {"KEY_END", {0, scan::end}},
    {"KEY_IC", {0, scan::insert}},
    {"KEY_DC", {0, scan::del}},
    {"KEY_F(1)", {0, 0x3B}},
    {"KEY_F(2)", {0, 0x3C}},
    {"KEY_F(3)", {0, 0x3D}},
    {"KEY_F(4)", {0, 0x3E}},
    {"KEY_F(5)", {0, 0x3F}},
    {"KEY_F(6)", {0, 0x40}},
    {"KEY_F(7)", {0, scan::f7}},
    {"KEY_F(8)", {0, 0x42}},
    {"KEY_F(9)", {0, 0x43}},
    {"KEY_F(10)", {0, scan::f10}},
    {"KEY_F(11)", {0, scan::f11}},
    {"KEY_F(12)", {0, scan::f12}},
};


} // namespace

HostKey keyForTerminalByte(int byte) {
    // Settled before the ranges below: keyForChar would keep 127 as the character code and take LF
    // (10) for Ctrl+J.
    switch (byte) {
    case '\r':
    case '\n': return keyForChar(13);
    case 127:
    case 8: return keyForChar(8);
    default: break;
    }
    // 27 is Esc itself. 0 and 28 to 31 match neither range and are dropped, though keyForChar
    // would pass 28 to 31 on with scan code 0.
    if (byte >= 1 && byte <= 27) return keyForChar(static_cast<std::uint8_t>(byte));
    if (byte >= 32 && byte <= 126) return keyForChar(static_cast<std::uint8_t>(byte));
    return noKey;
}

HostKey keyForTypedCharacter(char32_t c) {
    std::uint8_t code = cp437FromUnicode(c);
    // A conversion result of 0 counts as "not in the code page", so it never becomes a key.
    return code == 0 ? noKey : HostKey{code, 0};
}

HostKey keyForTerminalName(std::string_view name) {
    for (const auto& k : specialKeys)
        if (k.name == name) return k.key;
    return noKey;
}

HostKey altKeyAfterEscape(int next) {
    // The range is tested before the cast, which would cut 353 down to 97 and make it pass for
    // 'a'.
    if (next < 0 || next > 127) return noKey;
    return altKeyFor(static_cast<char>(next));
}

// Beyond the opening, only the last byte is judged, so the caller asks again after each added
// byte. For "[1;5A" the answer is goesOn through the '5' and complete at 'A'.
EscapeScan scanEscapeSequence(std::string_view afterEscape) {
    // Longer than any key's sequence: taken as ended, so that a stream of
    // bytes cannot keep the reader in a sequence.
    constexpr std::size_t longest = 32;
    if (afterEscape.empty() || (afterEscape[0] != '[' && afterEscape[0] != 'O'))
        return EscapeScan::notSequence;
    // The opening byte must not reach the tests below: '[' (0x5B) and 'O' (0x4F) would both pass
    // for a final byte. This also guarantees that afterEscape[1] exists.
    if (afterEscape.size() == 1) return EscapeScan::goesOn;
    auto last = static_cast<unsigned char>(afterEscape.back());
    if (last < 0x20 || last > 0x7E) return EscapeScan::broken;
    std::size_t position = afterEscape.size() - 1;
    // Has to precede the final byte test, which would end the sequence at the second '[' and leave
    // the letter to be read as typing.
    if (afterEscape[0] == '[' && afterEscape[1] == '[') // Esc [ [ A: one letter after
        return position == 1 ? EscapeScan::goesOn : EscapeScan::complete;
    if (last >= 0x40) return EscapeScan::complete;                   // the final byte
    if (afterEscape[0] == 'O' && last < 0x30) return EscapeScan::broken; // no intermediates
    return afterEscape.size() >= longest ? EscapeScan::complete : EscapeScan::goesOn;
}

TerminalCharset charsetForCodeset(std::string_view codeset) {
    // Case, hyphens and underscores are dropped, so "utf-8" and "UTF_8" both compare as "UTF8".
    std::string plain;
    for (char c : codeset)
        if (c != '-' && c != '_') plain += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return plain == "UTF8" ? TerminalCharset::utf8 : TerminalCharset::ascii;
}

char32_t shownCharacter(std::uint8_t code, TerminalCharset charset) {
    if (charset == TerminalCharset::utf8) return cp437ToUnicode(code);
    return static_cast<char32_t>(static_cast<unsigned char>(cp437ToAscii(code)));
}

PictureOrigin pictureOriginFor(const char* setting) {
    if (setting == nullptr) return PictureOrigin::centre;
    constexpr std::string_view topLeft = "top-left";
    std::string_view given = setting;
    // Equal lengths let the loop index both strings by the same i, and rule out a mere prefix such
    // as "top".
    if (given.size() != topLeft.size()) return PictureOrigin::centre;
    for (std::size_t i = 0; i < given.size(); ++i) {
        char c = given[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != topLeft[i]) return PictureOrigin::centre;
    }
    return PictureOrigin::topLeft;
}

TerminalLayout layoutFor(int lines, int columns, PictureOrigin origin) {
    bool fits = lines >= screenRows && columns >= screenColumns;
    // The zeros are no position; fits has to be checked before top and left are used.
    if (!fits) return {false, false, 0, 0};
    bool centred = origin == PictureOrigin::centre;
    // With 25 lines, (25 - 8) / 2 = 8: eight rows above the picture and nine below.
    int top = centred ? (lines - screenRows) / 2 : 0;
    int left = centred ? (columns - screenColumns) / 2 : 0;
    // At 8 lines the picture fits but 8 > 8 fails, so there is no legend; from 9 lines on there
    // is.
    return {true, lines > top + legendRow, top, left};
}

CellSpot cursorSpot(const VideoMemory& screen) {
    return {std::min<int>(screen.cursorColumn, screenColumns - 1),
            std::min<int>(screen.cursorRow, screenRows - 1)};
}

ScreenText plainScreenText(const VideoMemory& screen, TerminalCharset charset) {
    ScreenText text{};
    for (const auto& row : screen.cells) {
        // Blanks are judged by the character shown, not by the code, so any code shown as a space
        // is trimmed too. A blank row still gets its newline.
        std::size_t used = screenColumns;
        while (used > 0 && shownCharacter(row[used - 1], charset) == U' ') --used;
        for (std::size_t column = 0; column < used; ++column) {
            std::uint8_t code = row[column];
            if (charset == TerminalCharset::ascii) {
                text.bytes[text.length++] = cp437ToAscii(code);
                continue;
            }
            // A code may take up to three bytes here, which is what the size of ScreenText::bytes
            // allows for each cell.
            for (char byte : cp437ToUtf8(code)) text.bytes[text.length++] = byte;
        }
        text.bytes[text.length++] = '\n';
    }
    return text;
}
