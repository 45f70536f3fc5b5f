// Linked into the full kwanto-list only (and into the unit tests): the heavy
// units are here, so nothing is handed off.

#include "tools/list/hand_off.h"

bool isFullCommand() {
    return true;
}
