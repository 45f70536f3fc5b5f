/*
 * Edits a fixed-width field by redrawing it for each key until a code below 32 arrives.
 * readEditKey turns extended keys into moves and passes the result to editLine through
 * `ui.lastKey`. The cursor position also lives in `ui`, so it carries over between edits.
 */
#include "console/line_editor.h"

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "console/screen_access.h"
#include "console/ui_state.h"

namespace {

void moveUp() {
    if (!isListKind(ui.currentKind))
        return;
    std::uint8_t& current = currentOf(ui.currentKind);
    if (current > 1)
        --current;
}

void moveDown() {
    if (!isListKind(ui.currentKind))
        return;
    std::uint8_t& current = currentOf(ui.currentKind);
    if (current < countOf(ui.currentKind))
        ++current;
}

} // namespace

void readEditKey() {
    ui.lastKey = readKey();
    if (ui.lastKey != 0)
        return;
    // For an extended key AH holds the scan code from readKey, so `regs` must stay untouched until
    // here.
    switch (regs.ah()) {
    case scan::up:
    case scan::pageUp:
    case scan::f7:
        moveUp();
        break;
    case scan::down:
    case scan::pageDown:
    case scan::altM:
        moveDown();
        break;
    case scan::left:
        if (ui.editCursor > 0)
            --ui.editCursor;
        // editLine does not store a comma, yet 44 is not below 32, so the edit goes on.
        ui.lastKey = ',';
        break;
    case scan::right:
        if (ui.editCursor < ui.editMax)
            ++ui.editCursor;
        ui.lastKey = ',';
        break;
    case scan::del:
        // The backspace in editLine steps back again: in "ABCD" with the cursor on 1, it goes to
        // 2, returns to 1 and leaves "ACD ".
        if (ui.editCursor < ui.editMax)
            ++ui.editCursor;
        ui.lastKey = 8;
        break;
    default:
        break;
    }
}

FixedString<50> editLine(std::string_view initial) {
    ui.editBuffer = initial;
    FixedString<50>& text = ui.editBuffer;
    std::uint8_t column = cursorCol();
    ui.editMax = static_cast<std::uint8_t>(text.size() - 1);
    if (text.empty())
        return text;

    // Handled apart because the modulo below would divide by zero.
    if (ui.editMax == 0) {
        text = "?";
    } else {
        // With five characters editMax is 4, so an old cursor of 9 starts at 1.
        ui.editCursor = static_cast<std::uint8_t>(ui.editCursor % ui.editMax);
        std::uint8_t row = cursorRow();
        do {
            gotoXY(column, row);
            writeGlyph(glyph::fieldStart);
            writeText(text);
            writeGlyph(glyph::fieldEnd);
            gotoXY(static_cast<std::uint8_t>(column + ui.editCursor + 1), row);
            readEditKey();

            std::uint8_t key = ui.lastKey;
            // Printable ASCII but the comma, which would split the field in
            // the list file, and the letters and signs of code page 437 that
            // a national keyboard types.
            if ((key >= 32 && key <= 43) || (key >= 45 && key <= 126) || key >= 128) {
                text.chars[ui.editCursor] = static_cast<char>(key);
                if (ui.editCursor < ui.editMax)
                    ++ui.editCursor;
            } else if (key == 8) {
                if (ui.editCursor > 0) {
                    --ui.editCursor;
                    for (std::size_t i = ui.editCursor; i + 1 < text.size(); ++i)
                        text.chars[i] = text.chars[i + 1];
                    text.chars[text.size() - 1] = ' ';
                }
                // An 8 would end the loop; 32 keeps the edit open.
                ui.lastKey = 32;
            }

            gotoXY(column, row);
            // This stops one cell short of the right mark, which the next redraw or the closing
            // blank overwrites.
            repeatChar(static_cast<std::uint8_t>(text.size() + 1), ' ');
        } while (ui.lastKey >= 32);
        gotoXY(column, row);
    }
    writeText(" ");
    writeText(text);
    writeText(" ");
    return text;
}
