/*
 * Checks how terminal input becomes PC keys and how the 40 by 8 video memory becomes text and a
 * place in the terminal. Input arrives as single bytes, typed characters, key names or the bytes
 * after an Escape, and what has no PC key gives a HostKey of two zeros. On the output side, a
 * VideoMemory filled by hand is turned into UTF-8 or ASCII text, and its cursor is held inside the
 * picture. The tests are independent of each other and driven by tables, with the input as the
 * trace of a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/terminal_view.h"

namespace {

void expectKey(HostKey expected, HostKey actual) {
    EXPECT_EQ(expected.ascii, actual.ascii);
    EXPECT_EQ(expected.scan, actual.scan);
}

// The argument is an int, so values outside a byte such as -1 and 256 are covered too. Byte 127
// becomes Backspace with code 8 here, whereas keyForChar keeps 127 as the code of Ctrl+Backspace.
TEST(KeyForTerminalByte, EnterBackspaceAndTypedCharacters) {
    const struct {
        int byte;
        HostKey key;
    } cases[] = {
        {'\r', {13, 0x1C}}, {'\n', {13, 0x1C}}, // Enter, whichever line end the terminal sends
        {127, {8, 0x0E}},   {8, {8, 0x0E}},     // Backspace as DEL or as BS
        {9, {9, 0x0F}},     {27, {27, 0x01}},   {'m', {'m', 0x32}}, {'M', {'M', 0x32}},
        {' ', {' ', 0x39}}, {'~', {'~', 0x29}}, {1, {1, 0x1E}},     {26, {26, 0x2C}},
        {0, {0, 0}},        {28, {0, 0}},       {31, {0, 0}}, // no PC key behind them
        {128, {0, 0}},      {0xC3, {0, 0}},     {255, {0, 0}}, // bytes of non-ASCII text
        {-1, {0, 0}},       {256, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        expectKey(c.key, keyForTerminalByte(c.byte));
    }
}

// A letter typed in a UTF-8 terminal is the code page 437 key; what code
// page 437 lacks is no key.
TEST(TerminalKeys, TypedCharactersBecomeCodePage437Keys) {
    const struct {
        char32_t typed;
        std::uint8_t ascii;
    } cases[] = {
        {U'\u00e9', 0x82}, {U'\u00eb', 0x89}, {U'\u00c9', 0x90}, {U'\u00df', 0xE1},
        {U'\u00a3', 0x9C}, {U'\u00f1', 0xA4}, {U'\u00c7', 0x80}, {U'\u00ff', 0x98},
        {U'\u015f', 0},    {U'\u20ac', 0},    {U'\u4e2d', 0},    {U'\u263a', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.typed));
        // These keys carry a code but no scan code, so a reader can't tell them by scan code.
        // U+263A is the picture of code 1 in code page 437, yet it must give no key: code 1
        // already means Ctrl+A.
        HostKey key = keyForTypedCharacter(c.typed);
        EXPECT_EQ(c.ascii, key.ascii);
        EXPECT_EQ(0, key.scan);
    }
}

// Keys that type nothing have code 0 and are told apart by scan code alone. KEY_BTAB keeps Tab's
// scan code 0x0F but has code 0 instead of 9, which is how Shift+Tab differs from Tab. The
// function keys don't run on evenly: F10 is 0x44, but F11 is 0x85.
TEST(KeyForTerminalName, SpecialKeysBecomeExtendedPcKeys) {
    const struct {
        std::string_view name;
        HostKey key;
    } cases[] = {
        {"KEY_ENTER", {13, 0x1C}},  {"KEY_BACKSPACE", {8, 0x0E}}, {"KEY_BTAB", {0, 0x0F}},
        {"KEY_UP", {0, 0x48}},      {"KEY_DOWN", {0, 0x50}},      {"KEY_LEFT", {0, 0x4B}},
        {"KEY_RIGHT", {0, 0x4D}},   {"KEY_PPAGE", {0, 0x49}},     {"KEY_NPAGE", {0, 0x51}},
        {"KEY_HOME", {0, 0x47}},    {"KEY_END", {0, 0x4F}},       {"KEY_IC", {0, 0x52}},
        {"KEY_DC", {0, 0x53}},      {"KEY_F(1)", {0, 0x3B}},      {"KEY_F(2)", {0, 0x3C}},
        {"KEY_F(7)", {0, 0x41}},    {"KEY_F(9)", {0, 0x43}},      {"KEY_F(10)", {0, 0x44}},
        {"KEY_F(11)", {0, 0x85}},   {"KEY_F(12)", {0, 0x86}},
        {"KEY_F(13)", {0, 0}},      {"KEY_RESIZE", {0, 0}},       {"KEY_MOUSE", {0, 0}},
        {"KEY_SHOME", {0, 0}},      {"UNKNOWN KEY", {0, 0}},      {"", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectKey(c.key, keyForTerminalName(c.name));
    }
}

// The value after Escape may lie above a byte, as 0x103 does; it gives no key, like a digit or a
// second Escape.
TEST(AltKeyAfterEscape, LetterMakesAltLetter) {
    const struct {
        int next;
        HostKey key;
    } cases[] = {
        {'m', {0, 0x32}}, {'M', {0, 0x32}}, {'x', {0, 0x2D}},
        {'1', {0, 0}},    {27, {0, 0}},     {'[', {0, 0}},   {200, {0, 0}}, {0x103, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        expectKey(c.key, altKeyAfterEscape(c.next));
    }
}

// The scanner gets the bytes after the Escape, without the Escape itself. goesOn asks for another
// byte, so "[1;5" waits and "[1;5D" is complete. A first byte other than '[' or 'O', or no byte at
// all, is notSequence; a byte that can't belong once a sequence has begun is broken. The rules
// differ by opening: a blank is accepted in "[ q" but breaks "O ". A second '[' doesn't end the
// sequence, which takes one more byte.
TEST(ScanEscapeSequence, KeySequencesAreReadToTheirEnd) {
    const struct {
        std::string_view afterEscape;
        EscapeScan scan;
    } cases[] = {
        {"[", EscapeScan::goesOn},          {"O", EscapeScan::goesOn},
        {"[1", EscapeScan::goesOn},         {"[1;5", EscapeScan::goesOn},
        {"[1;5D", EscapeScan::complete},    // Ctrl+Left
        {"[1;2A", EscapeScan::complete},    // Shift+Up
        {"[18;2~", EscapeScan::complete},   // Shift+F7
        {"[Z", EscapeScan::complete},       // Shift+Tab
        {"[200~", EscapeScan::complete},    // the start of a paste
        {"[?1", EscapeScan::goesOn},        {"[ q", EscapeScan::complete},
        {"[[", EscapeScan::goesOn},         {"[[A", EscapeScan::complete}, // Linux console F1
        {"Op", EscapeScan::complete},       {"O2", EscapeScan::goesOn},
        {"O2P", EscapeScan::complete},      // Shift+F1 of older terminals
        {"m", EscapeScan::notSequence},     {"x", EscapeScan::notSequence},
        {"1", EscapeScan::notSequence},     {"\033", EscapeScan::notSequence},
        {"", EscapeScan::notSequence},
        {"[1\033", EscapeScan::broken},     {"[\r", EscapeScan::broken},
        {"[1\x7f", EscapeScan::broken},     {"[1\xc3", EscapeScan::broken},
        {"O ", EscapeScan::broken},         {"O\033", EscapeScan::broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.afterEscape));
        EXPECT_EQ(c.scan, scanEscapeSequence(c.afterEscape));
    }
}

TEST(ScanEscapeSequence, EndlessParametersEndTheSequence) {
    std::string bytes = "[";
    EscapeScan scan = EscapeScan::goesOn;
    // The bound of 1000 stops the loop should the scanner ask for more for ever; scan is then
    // still goesOn and the first check below fails.
    while (scan == EscapeScan::goesOn && bytes.size() < 1000) {
        bytes += '1';
        scan = scanEscapeSequence(bytes);
    }
    EXPECT_EQ(EscapeScan::complete, scan);
    // The size counts the '[' and the digits, but not the Escape before them.
    EXPECT_LE(bytes.size(), 40u); // the host reads it into a buffer of 40
}

// A keypad sequence is first looked up for the byte it types, and that byte then goes through
// keyForTerminalByte like any other. So "\033OM" ends up as code 13, the same as the main Enter.
TEST(KeypadSequences, TypeDigitsAndEnterAsOnThePc) {
    const struct {
        std::string_view sequence;
        std::uint8_t ascii;
    } cases[] = {
        {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Ou", '5'}, {"\033Oy", '9'},
        {"\033On", '.'}, {"\033Om", '-'}, {"\033OM", 13}, // the keypad's Enter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sequence.substr(1)));
        const KeypadSequence* found = nullptr;
        for (const auto& k : keypadSequences)
            if (c.sequence == k.sequence) found = &k;
        // Fatal, because found is dereferenced on the next line and is null when the table lacks
        // the sequence.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c.ascii, keyForTerminalByte(found->typed).ascii);
    }
    // No two keys share a sequence, and every one is read to its end.
    for (const auto& a : keypadSequences) {
        SCOPED_TRACE(a.sequence + 1);
        // The + 1 steps over the Escape, which scanEscapeSequence doesn't take.
        EXPECT_EQ(EscapeScan::complete, scanEscapeSequence(a.sequence + 1));
        int same = 0;
        // The string_view makes this compare the text; two plain C strings would compare by
        // address. Each entry also meets itself, so a unique sequence counts 1, not 0.
        for (const auto& b : keypadSequences) same += std::string_view(a.sequence) == b.sequence;
        EXPECT_EQ(1, same);
    }
}

// Case and the hyphen don't matter for UTF-8, but the number does: UTF-16 gets ascii, as does an
// empty name.
TEST(CharsetForCodeset, UtfEightInAnySpelling) {
    const struct {
        std::string_view codeset;
        TerminalCharset charset;
    } cases[] = {
        {"UTF-8", TerminalCharset::utf8},          {"utf8", TerminalCharset::utf8},
        {"UTF8", TerminalCharset::utf8},           {"ANSI_X3.4-1968", TerminalCharset::ascii},
        {"ISO-8859-1", TerminalCharset::ascii},    {"UTF-16", TerminalCharset::ascii},
        {"", TerminalCharset::ascii},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_EQ(c.charset, charsetForCodeset(c.codeset));
    }
}

TEST(LayoutFor, PictureLegendOrNotice) {
    // The picture in the middle (the odd row or column below and right of
    // it), or at the top left; the legend on the row below it where that is
    // in the terminal.
    const struct {
        // The picture takes 40 columns and 8 rows, and half the spare room, rounded down, goes
        // above and to the left. With 30 lines and 100 columns, 22 and 60 are spare, so top is 11
        // and left 30. The legend needs row top + 8: with 9 lines that is row 8, the last one, and
        // with 8 lines there is none. Where the picture doesn't fit, both offsets are 0 and there
        // is no legend.
        int lines, columns;
        bool fits, legend;
        int top, left;         // centred
        bool legendAtTopLeft;  // KWANTO_ORIGIN=top-left
    } cases[] = {
        {8, 40, true, false, 0, 0, false},    {9, 40, true, true, 0, 0, true},
        {10, 41, true, true, 1, 0, true},     {24, 80, true, true, 8, 20, true},
        {30, 100, true, true, 11, 30, true},  {8, 200, true, false, 0, 80, false},
        {64, 256, true, true, 28, 108, true}, {7, 40, false, false, 0, 0, false},
        {8, 39, false, false, 0, 0, false},   {6, 30, false, false, 0, 0, false},
        {0, 0, false, false, 0, 0, false},    {100, 39, false, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
        TerminalLayout centred = layoutFor(c.lines, c.columns, PictureOrigin::centre);
        EXPECT_EQ(c.fits, centred.fits);
        EXPECT_EQ(c.legend, centred.legend);
        EXPECT_EQ(c.top, centred.top);
        EXPECT_EQ(c.left, centred.left);
        TerminalLayout topLeft = layoutFor(c.lines, c.columns, PictureOrigin::topLeft);
        EXPECT_EQ(c.fits, topLeft.fits);
        EXPECT_EQ(c.legendAtTopLeft, topLeft.legend);
        EXPECT_EQ(0, topLeft.top);
        EXPECT_EQ(0, topLeft.left);
    }
}

// Case is ignored, but the whole setting must match: a trailing blank or a missing hyphen gives
// the centre, as does an unset variable, passed as null.
TEST(PictureOriginFor, TopLeftOnlyWhenAskedFor) {
    const struct {
        const char* setting;
        PictureOrigin origin;
    } cases[] = {
        {nullptr, PictureOrigin::centre},  {"", PictureOrigin::centre},
        {"top-left", PictureOrigin::topLeft}, {"TOP-LEFT", PictureOrigin::topLeft},
        {"centre", PictureOrigin::centre}, {"top-left ", PictureOrigin::centre},
        {"top", PictureOrigin::centre},    {"topleft", PictureOrigin::centre},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
        EXPECT_EQ(c.origin, pictureOriginFor(c.setting));
    }
}

// The last cell is column 39, row 7, and each coordinate is clamped by itself: 40,3 becomes 39,3.
// Column and row are unsigned, so only the upper end needs a limit.
TEST(CursorSpot, ClampedToThePicture) {
    const struct {
        std::uint8_t column, row;
        int expectedColumn, expectedRow;
    } cases[] = {
        {0, 0, 0, 0},   {36, 7, 36, 7},  {39, 7, 39, 7}, {40, 3, 39, 3},
        {5, 8, 5, 7},   {255, 255, 39, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        VideoMemory v{};
        clearVideo(v);
        v.cursorColumn = c.column;
        v.cursorRow = c.row;
        CellSpot spot = cursorSpot(v);
        EXPECT_EQ(c.expectedColumn, spot.column);
        EXPECT_EQ(c.expectedRow, spot.row);
    }
}

// Texts are copied as raw code page 437 bytes, one per cell, and cut at 40 so that a long one
// can't run into the next row. The row number isn't checked and must be 0 to 7.
VideoMemory screenWith(std::initializer_list<std::pair<int, std::string_view>> rows) {
    VideoMemory v{};
    clearVideo(v);
    for (const auto& [row, text] : rows)
        std::memcpy(v.cells[row], text.data(), std::min<std::size_t>(text.size(), 40));
    return v;
}

TEST(PlainScreenText, EightLinesWithoutTrailingBlanks) {
    const struct {
        TerminalCharset charset;
        const char* expected;
    } cases[] = {
        {TerminalCharset::utf8, "╔══╗\n║ KWANTO ║\n\n\n\n\n\n<┘\n"},
        {TerminalCharset::ascii, "+==+\n| KWANTO |\n\n\n\n\n\n<+\n"},
    };
    VideoMemory v = screenWith({{0, "\xC9\xCD\xCD\xBB   "}, {1, "\xBA KWANTO \xBA"}, {7, "<\xD9"}});
    // A zero in the last cell must not stop the trimming, so row 3 still comes out as an empty
    // line.
    v.cells[3][39] = 0; // shown as a blank
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, plainScreenText(v, c.charset).view());
    }
}

// The legend says nothing about Esc, whose meaning changes from screen to
// screen; it fits a terminal of the picture's width, in either character set.
TEST(KeyLegend, NamesOnlyWhatHoldsOnEveryScreen) {
    // screenWith cuts a text at 40 cells, so a longer legend would reach the comparisons below
    // without its end.
    ASSERT_LE(keyLegend.size(), std::size_t{screenColumns});
    const struct {
        TerminalCharset charset;
        const char* expected;
    } cases[] = {
        {TerminalCharset::utf8, "<┘=Enter  F7=↑  Alt+M=↓\n"},
        {TerminalCharset::ascii, "<+=Enter  F7=^  Alt+M=v\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Kept in a variable because text is only a view of it and is used in the statements that
        // follow.
        ScreenText shown = plainScreenText(screenWith({{0, keyLegend}}), c.charset);
        std::string_view text = shown.view();
        // The legend is in row 0; cutting after the first line end drops the seven empty lines
        // below it.
        EXPECT_EQ(c.expected, text.substr(0, text.find('\n') + 1));
    }
}

// With no blank to trim, the text has its full length: 8 rows of 40 three-byte characters and a
// line end make 968 bytes in UTF-8, and 8 times 41 make 328 in ASCII.
TEST(PlainScreenText, FullRowsKeepEveryCell) {
    VideoMemory v{};
    for (auto& row : v.cells)
        for (auto& cell : row) cell = 0xDB; // full block, three bytes in UTF-8
    ScreenText text = plainScreenText(v, TerminalCharset::utf8);
    EXPECT_EQ(8u * (40u * 3u + 1u), text.view().size());
    ScreenText ascii = plainScreenText(v, TerminalCharset::ascii);
    EXPECT_EQ(8u * 41u, ascii.view().size());
    EXPECT_EQ(std::string(40, '#') + "\n", ascii.view().substr(0, 41));
}

} // namespace
