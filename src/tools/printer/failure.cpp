/*
 * Ends the run with one line on standard error; a newline inside the message becomes '?' too,
 * while bytes from 128 up pass unchanged.
 */
#include "tools/printer/failure.h"

#include <cstdlib>
#include <iostream>

#include "i18n/messages.h"

void fail(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    std::cerr << "kwanto-printer: " << localText(line) << "\n";
    std::exit(2);
}
