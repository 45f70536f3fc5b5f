// The host seam for a command without a screen: the file layer asks whether
// a stop is pending while it waits for a slow device; a command never has
// one (a signal ends it the ordinary way, and the safe save leaves the old
// list whole). Linked into kwanto-list only.

#include "host/host.h"

#include <cstdio>

bool hostStopPending() {
    return false;
}

HostStop hostStopCause() {
    return {};
}

// A command has no screen to give back: a line meant for after the end is
// said at once.
void hostNoteForEnd(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}
