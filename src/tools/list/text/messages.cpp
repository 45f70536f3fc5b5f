/*
 * A newline inside a message is replaced too, so each message stays one line.
 */
#include "tools/list/text/messages.h"

#include <iostream>

#include "tools/list/text/terminal_text.h"

std::string clean(std::string_view text) {
    return terminalText(text);
}

void tell(const std::string& message) {
    std::cerr << "kwanto-list: " << clean(message) << "\n";
}
