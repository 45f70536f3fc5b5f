#include "editing/grade_cell.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"

namespace {

// The number formed by the digits of the field, without the byte's wrap.
unsigned typedNumber(std::string_view field) {
    unsigned number = 0;
    for (char c : field.substr(0, 5))
        if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<unsigned>(c - '0');
    return number;
}

} // namespace

void storeGradeInput() {
    GradeCell& cell = grade(currentStudent(), currentWork());
    const GradeCell old = cell;
    if (student(currentStudent()).label.at(1) == 'x')
        ui.numBuf = "   ";

    GradeCell value = ui.numBuf.view().find('?') != std::string_view::npos
                          ? openGrade
                          : static_cast<GradeCell>(parseDigits(ui.numBuf));
    if (value >= 1 && value <= 9)
        value = static_cast<GradeCell>(value * 10);

    // The digits are read into a byte, so 300 would come back as 44 and 256 as
    // no grade: a typed number above 100 is no grade at all, whatever the byte
    // holds, and becomes the open grade.
    if (value > 100 || typedNumber(ui.numBuf) > 100) {
        value = openGrade;
    } else if (value != old && old != noGrade && old != openGrade) {
        // gradeText builds in numBuf, so each text is copied before the next.
        const FixedString<5> oldText = gradeText(old);
        const FixedString<5> newText = gradeText(value);
        ui.lastKey = ask(join({"Wijziging", oldText, " in ", newText, " ? (j/n)"}));
        if (ui.lastKey != 'J' && ui.lastKey != '1')
            value = old;
        bottomMessage("");
    }

    if (value != old)
        ui.modified = true;
    cell = value;
}
