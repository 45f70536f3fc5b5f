#include "i18n/messages.h"

#include <clocale>
#include <cstdlib>

#ifndef KWANTO_LOCALEDIR
#define KWANTO_LOCALEDIR "/usr/share/locale"
#endif

void startMessages() {
    std::setlocale(LC_ALL, "");
    const char* dir = std::getenv("KWANTO_LOCALEDIR");
    bindtextdomain("kwanto", dir && *dir ? dir : KWANTO_LOCALEDIR);
    textdomain("kwanto");
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
