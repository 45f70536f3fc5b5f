/*
 * Both directions go through convertText; only the way out trims the end.
 */
#include "tools/list/list_texts.h"

std::string fromListText(std::string_view held) {
    // Unsigned, so that code page 437 letters from 128 up are not trimmed as negative values.
    while (!held.empty() && static_cast<unsigned char>(held.back()) <= 32)
        held.remove_suffix(1);
    return convertText(held, "CP437", "UTF-8").text;
}

Converted toListText(std::string_view utf8) {
    return convertText(utf8, "UTF-8", "CP437");
}
