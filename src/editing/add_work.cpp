#include "editing/add_work.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/line_editor.h"
#include "console/list_picker.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "editing/grade_entry.h"
#include "gradelist/gradelist.h"

namespace {

constexpr std::string_view placeholderTitle = "*NIEUW WERK*        ";

void appendNewWork() {
    ++workCount();
    const std::uint8_t w = workCount();
    work(w) = WorkRecord{};
    work(w).title = placeholderTitle;
    work(w).date = todayText();
    for (std::uint8_t s = 1; s <= maxStudents; ++s)
        grade(s, w) = noGrade;
    currentWork() = w;
}

// Edits the title, date and weight of work w in place. The Up and Down keys
// end an edit like Enter but choose no other work: the work chosen in the
// picker is the one edited, summarised and accepted.
void editWorkData(std::uint8_t w) {
    ui.currentKind = ListKind::none;
    WorkRecord& data = work(w);

    titleScreen();
    writeLine("Gegevens van het werk invullen:");
    writeLine("Geef een omschrijving van het werk");

    while (data.title.size() < 20)
        data.title.append(' ');
    do {
        gotoXY(1, 3);
        ui.editCursor = 0;
        data.title = editLine(data.title);
        bottomMessage("Geef een andere naam");
    } while (data.title == placeholderTitle);
    bottomMessage("");

    gotoXY(1, 4);
    writeText("Geef de datum : ");
    while (data.date.size() < 8)
        data.date.append('?');
    do {
        gotoXY(18, 4);
        ui.editCursor = 0;
        data.date = editLine(data.date);
    } while (data.date.view().find('?') != std::string_view::npos);

    gotoXY(1, static_cast<std::uint8_t>(cursorRow() + 1));
    FixedString<50> weightText = "1  ";
    writeAtLineStart("Geef de weging (1-100):");
    std::uint16_t value = 0;
    do {
        gotoXY(26, 5);
        ui.editCursor = 0;
        weightText = editLine(weightText);
        value = parseDigits(weightText);
    } while (value > 100);
    data.weight = static_cast<std::uint8_t>(value);

    ui.currentKind = ListKind::works;
}

void showSummary(std::uint8_t w) {
    titleScreen();
    gotoXY(0, 0);
    drawBox(38, 1, kindName(ListKind::works));
    showWorkLine(w);
    if (work(w).weight == 0) {
        gotoXY(1, 5);
        writeText("WEGING=0");
        gotoXY(1, 6);
        writeLine("DIT CIJFER BLIJFT NIET BEWAARD");
    }
}

// Removes work c with its grades; the works after it move down one place.
void removeWork(std::uint8_t c) {
    --workCount();
    const std::uint8_t m = workCount();
    for (std::uint8_t i = c; i <= m; ++i)
        work(i) = work(static_cast<std::uint8_t>(i + 1));
    for (std::uint8_t s = 1; s <= studentCount(); ++s)
        for (std::uint8_t i = c; i <= m; ++i)
            grade(s, i) = grade(s, static_cast<std::uint8_t>(i + 1));
    currentWork() = 1;
}

} // namespace

void addWork() {
    ui.currentKind = ListKind::works;
    if (workCount() >= maxWorks) {
        ui.lastKey = ask(join({"Niet meer dan 30 ", kindName(ListKind::works), "EN"}));
        ui.lastKey = ' ';
        return;
    }
    appendNewWork();

    do {
        pickFromList();
        editWorkData(currentWork());
        showSummary(currentWork());
        ui.lastKey = ask("Is dat accoord ? ");
    } while (ui.lastKey != 'J');

    if (currentWork() < workCount())
        --workCount();

    if (work(currentWork()).weight > 0) {
        // The accepted work already changes the list: marked now, a stop
        // signal during its grade entry still saves it.
        ui.modified = true;
        currentStudent() = 1;
        ui.currentKind = ListKind::students;
        gradeEntryScreen();
    } else {
        ui.lastKey = ask("INVOEREN AFGEBROKEN : WEGING=0 ");
        removeWork(currentWork());
    }
    ui.modified = true;
    ui.lastKey = ' ';
}
