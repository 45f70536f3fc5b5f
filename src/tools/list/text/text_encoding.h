#pragma once
// Character sets of the texts that come in (rosters: Windows-1252, UTF-16)
// and go out (a terminal in another locale), converted through iconv; the two
// that the program itself knows are in files/charset.h.

#include <string>
#include <string_view>

struct Converted {
    std::string text;
    bool exact; // every character kept its own form: nothing was replaced by a
                // nearest letter, a '?' or dropped
};

// Converts text from one character set to another (iconv names: "UTF-8",
// "CP437", "WINDOWS-1252"). A character the target lacks becomes its nearest
// form (ş as s, € as EUR, as iconv's transliteration gives it, the same in
// every locale) or '?'; a byte that is not valid in the source becomes '?'.
Converted convertText(std::string_view text, const char* from, const char* to);

// UTF-16 ("UTF-16LE" or "UTF-16BE", without its mark) in UTF-8. A unit that
// is no character (a surrogate without its other half) becomes U+FFFD, and
// the two bytes of that unit are passed, so that the text after it is read
// in step; an odd byte at the end becomes U+FFFD too.
Converted convertUtf16(std::string_view text, const char* from);

// The first n characters of a valid UTF-8 text.
std::string_view utf8Prefix(std::string_view text, std::size_t n);
