#include "editing/grade_cell.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"

void storeGradeInput() {
    GradeCell& cell = grade(currentStudent(), currentWork());
    const GradeCell old = cell;
    if (student(currentStudent()).label.at(1) == 'x') ui.numBuf = "   ";

    GradeCell value = ui.numBuf.view().find('?') != std::string_view::npos
                          ? openGrade
                          : static_cast<GradeCell>(parseDigits(ui.numBuf));
    if (value >= 1 && value <= 9) value = static_cast<GradeCell>(value * 10);

    if (value > 100) {
        value = openGrade;
    } else if (value != old && old != noGrade && old != openGrade) {
        // gradeText builds in numBuf, so each text is copied before the next.
        const FixedString<5> oldText = gradeText(old);
        const FixedString<5> newText = gradeText(value);
        ui.lastKey = ask(join({"Wijziging", oldText, " in ", newText, " ? (j/n)"}));
        if (ui.lastKey != 'J' && ui.lastKey != '1') value = old;
        bottomMessage("");
    }

    if (value != old) ui.modified = true;
    cell = value;
}
