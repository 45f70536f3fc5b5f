#include "editing/grade_entry.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/line_editor.h"
#include "console/list_picker.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "editing/average.h"
#include "editing/grade_cell.h"
#include "gradelist/gradelist.h"

namespace {

constexpr std::uint8_t escKey = 27;
constexpr std::uint8_t enterKey = 13;

ListKind otherKind(ListKind k) {
    return k == ListKind::students ? ListKind::works : ListKind::students;
}

} // namespace

void showWorkLine(std::uint8_t n) {
    const WorkRecord& w = work(n);
    FixedString<5> weight;
    longToText(w.weight, weight);
    // The line of the work shown before may be longer (a weight of more
    // digits): blank the whole line first.
    gotoXY(1, 1);
    repeatChar(36, ' ');
    writeGlyph(static_cast<std::uint8_t>(workLetter(n)));
    writeText(":");
    // Filled with blanks: a title or date left empty in its file still keeps
    // the columns after it in place.
    writeText(paddedWith<20>(w.title, ' '));
    writeText(" ");
    writeText(paddedWith<8>(w.date, ' '));
    writeText(" ");
    writeText(weight);
    writeText("x");
}

void showStudentLines() {
    const StudentRecord& s = student(currentStudent());
    gotoXY(1, 4);
    writeText(s.name);
    writeText("   ");
    writeText(gradeText(currentStudent()));
    gotoXY(1, 5);
    writeText(s.label);
    writeText(" ");
    writeText(s.extra);
}

void gradeEntryStep() {
    std::uint8_t& walked = currentOf(ui.currentKind);
    int shown = -1;
    for (;;) {
        if (walked != shown) {
            showWorkLine(currentWork());
            showStudentLines();
            ui.numBuf = gradeText(grade(currentStudent(), currentWork()));
            gotoXY(33, 3);
            writeText(weightedAverage(ListKind::works, 2));
            gotoXY(33, 4);
            writeText(weightedAverage(ListKind::students, 2));
            ui.editCursor = 1;
        }
        gotoXY(33, 6);
        shown = walked;
        ui.numBuf = editLine(ui.numBuf);
        // The key that ended the edit decides what follows, not the answer to
        // a confirmation asked while the cell was stored: a declined
        // replacement keeps the old grade and the walk goes on as the key said.
        const std::uint8_t endKey = ui.lastKey;

        if (walked != shown) {
            const std::uint8_t moved = walked;
            walked = static_cast<std::uint8_t>(shown);
            storeGradeInput();
            walked = moved;
            ui.lastKey = endKey;
        }
        if (endKey == escKey) return;
        if (endKey != enterKey) continue;

        storeGradeInput();
        ui.lastKey = endKey;
        ++walked;
        if (walked == countOf(ui.currentKind))
            bottomMessage(join({"Laatste ", kindName(ui.currentKind)}));
        else
            bottomMessage("");
        return;
    }
}

void gradeEntryScreen() {
    titleScreen();
    gotoXY(0, 0);
    drawBox(38, 1, kindName(ListKind::works));
    gotoXY(0, 3);
    drawBox(29, 2, kindName(ListKind::students));
    gotoXY(30, 3);
    writeText("KL");
    gotoXY(30, 4);
    writeText("LL");
    gotoXY(30, 6);
    writeText("IN");

    std::uint8_t& walked = currentOf(ui.currentKind);
    if (walked > countOf(ui.currentKind)) walked = 1;
    ui.lastKey = ' ';
    while (walked <= countOf(ui.currentKind) && ui.lastKey != escKey) gradeEntryStep();
}

void gradeEntry() {
    ui.currentKind = ui.lastKey == '2' ? ListKind::students : ListKind::works;
    pickFromList();
    if (ui.lastKey == escKey) return;
    ui.currentKind = otherKind(ui.currentKind);
    gradeEntryScreen();
    ui.lastKey = ' ';
}
