#include "console/list_picker.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/line_editor.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"

namespace {

// A name or title at its full width of 20: rows are written over the rows of
// the previous window without being blanked, and a title left empty in its
// file must not show the rest of the entry that stood there.
void writeFullWidth(std::string_view text) {
    FixedString<20> shown(text);
    while (shown.size() < 20) shown.append(' ');
    writeText(shown);
}

// The row of entry e: its number and name for students (24 characters), its
// letter and title for works (23 characters).
void writeEntry(ListKind kind, std::uint8_t e) {
    if (kind == ListKind::students) {
        writeText(gradeText(e));
        writeText(" ");
        writeFullWidth(student(e).name);
    } else {
        writeText(" ");
        writeGlyph(static_cast<std::uint8_t>(workLetter(e)));
        writeText(" ");
        writeFullWidth(work(e).title);
    }
}

std::string_view entryName(ListKind kind, std::uint8_t e) {
    return kind == ListKind::students ? student(e).name.view() : work(e).title.view();
}

void pickOnlyEntry(ListKind kind, std::uint8_t& current) {
    writeLine(join({"(Slechts 1 ", kindName(kind), " aanwezig:"}));
    current = 1;
    writeLine(entryName(kind, 1));
    ui.lastKey = ask("(selectie automatisch)");
    current = 1;
}

} // namespace

void pickFromList() {
    const ListKind kind = ui.currentKind;
    if (!isListKind(kind)) return;
    std::uint8_t& current = currentOf(kind);
    const std::uint8_t count = countOf(kind);
    if (count == 0) return;

    titleScreen();
    if (current > count) current = 1;
    std::uint8_t windowRows = 6;
    std::int16_t top = static_cast<std::int16_t>(current - windowRows / 2);
    if (count < windowRows) {
        windowRows = count;
        top = 1;
    }
    std::int16_t lastTop = 0;
    if (top < 1) top = 1;
    while (top + windowRows > count + 1) --top;

    if (count <= 1) {
        pickOnlyEntry(kind, current);
        return;
    }

    gotoXY(0, 0);
    const char arrows[] = {static_cast<char>(glyph::arrowUp), static_cast<char>(glyph::arrowDown)};
    drawBox(25, windowRows, std::string_view(arrows, 2));
    gotoXY(26, 3);
    writeText("KIES UIT ");
    FixedString<5> countText;
    longToText(count, countText);
    writeText(countText);
    gotoXY(26, 4);
    writeText(join({kindName(kind), "EN"}));

    for (;;) {
        if (top != lastTop) {
            for (std::uint8_t i = 1; i <= windowRows; ++i) {
                gotoXY(1, i);
                writeEntry(kind, static_cast<std::uint8_t>(top + i - 1));
            }
        }
        lastTop = top;
        const auto pointerRow = static_cast<std::uint8_t>(current - top + 1);
        gotoXY(1, pointerRow);
        writeGlyph(glyph::fieldStart);
        gotoXY(1, pointerRow);
        readEditKey();
        writeText(" ");
        if (current < top) --top;
        if (current > top + windowRows - 1) ++top;
        if (ui.lastKey == 27 || ui.lastKey == 13) break;
    }
}
