/*
 * Turns the video contents at the moment of the call into text.
 */
#include "platform/bios.h"
#include "support/scripted_host.h"

namespace script {
std::string currentScreen() {
    return screenText(video);
}
} // namespace script
