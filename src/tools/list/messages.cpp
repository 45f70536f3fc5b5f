/*
 * Sends messages to standard error as single lines, control bytes masked and UTF-8 text left
 * whole.
 */
#include "tools/list/messages.h"

#include <iostream>

std::string clean(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return out;
}

void tell(const std::string& message) {
    std::cerr << "kwanto-list: " << clean(message) << "\n";
}
