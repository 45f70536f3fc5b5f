// Linked into the small kwanto-list only: it has neither the workbook nor the
// PDF libraries, and hands every command that needs them off.

#include "tools/list/hand_off.h"

CommandPart thisPart() {
    return CommandPart::small;
}
