/*
 * Replaces control characters in a message, line feeds included, so that it stays one line, then
 * ends the process.
 */
#include "tools/printer/failure.h"

#include <cstdlib>
#include <iostream>

void fail(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    std::cerr << "kwanto-printer: " << line << "\n";
    std::exit(2);
}
