/*
 * Draws the frame, boxes and text lines through one shared cursor, so the order of calls matters.
 * drawBox takes its corner from the cursor, and the line functions take their row from it. ask
 * combines the message line with a key wait.
 */
#include "console/frame.h"

#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/charset.h"

void titleScreen() {
    setTextMode();
    drawBox(38, 6, "KWANTO 1.0");
    // The mark overwrites the corner glyph, so it must follow drawBox.
    gotoXY(38, 0);
    if (ui.modified)
        writeGlyph(glyph::modifiedMark);
    gotoXY(1, 1);
}

void drawBox(std::uint8_t width, std::uint8_t height, std::string_view title) {
    FixedString<255> t(title);
    std::uint8_t x0 = cursorCol();
    std::uint8_t y0 = cursorRow();
    auto at = [](unsigned x, unsigned y) {
        gotoXY(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    };

    writeGlyph(glyph::topLeft);
    repeatChar(width, glyph::horizontal);
    at(x0 + width, y0);
    writeGlyph(glyph::topRight);
    // The title ends one cell before the corner: with x0 = 0, width 38 and 10 characters it fills
    // columns 28 to 37.
    at(x0 + width - t.length, y0);
    writeText(t);
    for (unsigned y = y0 + 1u; y <= y0 + height; ++y) {
        at(x0, y);
        writeGlyph(glyph::vertical);
        repeatChar(width, ' ');
        at(x0 + width, y);
        writeGlyph(glyph::vertical);
    }
    at(x0, y0 + height + 1u);
    writeGlyph(glyph::bottomLeft);
    // repeatChar leaves the cursor in place, so the horizontal run overwrites all these corner
    // glyphs but the last, at x0 + width.
    repeatChar(width, glyph::bottomRight);
    repeatChar(static_cast<std::uint8_t>(width - 1), glyph::horizontal);
    at(x0 + 1u, y0 + 1u);
}

void bottomMessage(std::string_view text) {
    FixedString<50> m(text);
    gotoXY(2, 7);
    repeatChar(36, glyph::horizontal);
    gotoXY(static_cast<std::uint8_t>(36 - m.size()), 7);
    writeText(m);
}

void writeAtLineStart(std::string_view text) {
    FixedString<50> t(text);
    gotoXY(1, cursorRow());
    writeText(t);
}

void writeLine(std::string_view text) {
    writeAtLineStart(text);
    gotoXY(1, static_cast<std::uint8_t>(cursorRow() + 1));
}

std::uint8_t upperCase(std::uint8_t c) {
    return static_cast<std::uint8_t>(charset::upperAscii(static_cast<char>(c)));
}

std::uint8_t ask(std::string_view text) {
    bottomMessage(text);
    return upperCase(readKey());
}
