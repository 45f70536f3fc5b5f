/*
 * Replaces unsafe characters while the text is still UTF-8 and converts it to the terminal's
 * character set only afterwards, so that the check works on code points and not on bytes of
 * another set. The set comes from the process's current locale unless the caller names one.
 */
#include "tools/list/text/terminal_text.h"

#include <algorithm>
#include <langinfo.h>

#include "files/charset.h"
#include "tools/list/text/text_encoding.h"

namespace {

constexpr std::string_view replacementUtf8 = "\xEF\xBF\xBD";

// The code point of one valid UTF-8 sequence.
char32_t codePoint(std::string_view sequence) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    // The lead byte's length bits are masked off and each later byte adds six bits: C2 9B gives
    // 0x02 << 6 | 0x1B = 0x9B, a C1 control that isUnsafe then catches.
    switch (sequence.size()) {
    case 1:
        return byte(0);
    case 2:
        return (char32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
        return (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 |
               (byte(2) & 0x3F);
    default:
        return (char32_t{byte(0)} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 |
               (char32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

bool isUnsafe(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string terminalCharset() {
    const char* codeset = nl_langinfo(CODESET);
    // Without a name from the locale the text goes out as ASCII.
    return codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968";
}

std::string terminalText(std::string_view utf8, std::string_view charset) {
    // Printable ASCII is the same in every character set a terminal takes:
    // most texts of a list go out as they are, without a look at each
    // character.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::string(utf8);
    bool toUtf8 = charset == "UTF-8" || charset == "utf-8" || charset == "UTF8";
    std::string safe;
    safe.reserve(utf8.size());
    bool plainAscii = true;
    while (!utf8.empty()) {
        std::size_t n = charset::firstCharSize(utf8);
        std::string_view sequence = utf8.substr(0, n);
        bool valid = n > 1 || static_cast<unsigned char>(utf8[0]) < 0x80;
        // Validity is tested first: codePoint would take a stray byte E9 for U+00E9 and let it
        // through raw.
        if (!valid || isUnsafe(codePoint(sequence))) {
            safe += toUtf8 ? replacementUtf8 : "?";
        } else {
            safe += sequence;
            // A '?' put in above leaves this true, so a text that is ASCII after replacement skips
            // iconv.
            plainAscii = plainAscii && n == 1;
        }
        utf8.remove_prefix(n);
    }
    if (toUtf8 || plainAscii)
        return safe;
    return convertText(safe, "UTF-8", std::string(charset).c_str()).text;
}

std::string terminalText(std::string_view utf8) {
    return terminalText(utf8, terminalCharset());
}
