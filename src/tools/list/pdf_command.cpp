// Linked into kwanto-list-pdf only: the PDF unit is here, so the report is
// not handed off; a workbook command still is.

#include "tools/list/hand_off.h"

CommandPart thisPart() {
    return CommandPart::pdf;
}
