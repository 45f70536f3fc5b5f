#pragma once
// Small rules for the plain texts that come in (rosters, tables, values
// typed on the command line): what counts as a digit and as the blanks
// around a text. Digits are the ASCII ones only, whatever the locale.

#include <string_view>

// `text` without the blanks and tabs at either end.
inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
