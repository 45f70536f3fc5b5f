/*
 * Pads short numbers on the left, so 7 becomes two blanks and a 7 and columns of grades line up.
 */
#include "console/format.h"

#include "console/ui_state.h"

FixedString<5> gradeText(std::uint8_t value) {
    if (value == 0)
        ui.numBuf = "   ";
    else if (value == 255)
        ui.numBuf = "???";
    else
        longToText(value, ui.numBuf);
    while (ui.numBuf.size() < 3)
        ui.numBuf.prepend(' ');
    return ui.numBuf;
}
