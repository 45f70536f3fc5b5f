#include "tools/list/text/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

#include "files/charset.h"

namespace {

// Converts as convertText says, passing `unit` bytes of the source where
// iconv finds no character and writing `bad` for them.
Converted convert(std::string_view text, const char* from, const char* to, std::size_t unit,
                  std::string_view bad) {
    // iconv's transliteration follows the thread's locale: C.UTF-8, so that a
    // name comes out the same whatever locale the user runs in.
    charset::InTransliterationLocale inC;
    Converted result{{}, true};
    std::string target = std::string(to) + "//TRANSLIT";
    iconv_t cd = iconv_open(target.c_str(), from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        result.exact = false;
        for (char c : text)
            result.text += static_cast<unsigned char>(c) < 128 ? c : '?';
        return result;
    }
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        int err = errno;
        result.text.append(buffer, static_cast<std::size_t>(out - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (err == E2BIG)
                continue;
            // EILSEQ: a byte the source does not have, or a character with no
            // form at all in the target; EINVAL: a sequence cut at the end.
            result.text += bad;
            result.exact = false;
            std::size_t skip = std::min(unit, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (r > 0) {
            result.exact = false; // irreversible conversions: nearest forms
        }
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    result.text.append(buffer, static_cast<std::size_t>(out - buffer));
    iconv_close(cd);
    return result;
}

} // namespace

Converted convertText(std::string_view text, const char* from, const char* to) {
    return convert(text, from, to, 1, "?");
}

Converted convertUtf16(std::string_view text, const char* from) {
    return convert(text, from, "UTF-8", 2, "\xEF\xBF\xBD");
}

std::string_view utf8Prefix(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n)
                break;
            ++count;
        }
    }
    return text.substr(0, i);
}
