// The host seam for a command without a screen: the file layer asks whether
// a stop is pending while it waits for a slow device; a command never has
// one (a signal ends it the ordinary way, and the safe save leaves the old
// list whole). Linked into kwanto-list only.

#include "host/host.h"

bool hostStopPending() {
    return false;
}
