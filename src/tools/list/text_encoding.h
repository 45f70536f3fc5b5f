#pragma once
// Character sets of the texts that come in (rosters) and go out (exports,
// the terminal), converted through iconv.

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

// The text is valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// Characters (code points) of a valid UTF-8 text.
std::size_t utf8Length(std::string_view text);

// The first n characters of a valid UTF-8 text.
std::string_view utf8Prefix(std::string_view text, std::size_t n);
