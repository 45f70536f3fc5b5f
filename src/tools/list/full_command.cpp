// Linked into kwanto-list-full (and into the unit tests): the workbook units
// are here, so a workbook command is not handed off; the PDF report still is.

#include "tools/list/hand_off.h"

CommandPart thisPart() {
    return CommandPart::workbook;
}
