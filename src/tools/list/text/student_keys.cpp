/*
 * Reduces student numbers and names to plain strings that match by simple equality. wordsKey
 * expects what nameKey returns: it splits at single spaces and does no folding of case, accents or
 * punctuation itself.
 */
#include "tools/list/text/student_keys.h"

#include "files/charset.h"

#include <algorithm>
#include <vector>

#include "tools/list/text/plain_text.h"
#include "tools/list/text/text_encoding.h"

std::string labelKey(std::string_view label) {
    label = trimmed(label);
    bool number = !label.empty() && std::all_of(label.begin(), label.end(), isDigit);
    if (number) {
        // Stops at the last digit, so "000" becomes "0" and not an empty key. A label with a
        // letter in it never gets here and keeps its zeros.
        while (label.size() > 1 && label.front() == '0')
            label.remove_prefix(1);
        return std::string(label);
    }
    std::string key(label);
    for (char& c : key)
        c = charset::lowerAscii(c);
    return key;
}

std::string nameKey(std::string_view utf8) {
    std::string name(utf8);
    // Splits at the first comma only: "Hart, Jan" becomes " Jan Hart". The blank this leaves in
    // front is dropped below, where a space is added only after a letter.
    if (std::size_t comma = name.find(','); comma != std::string::npos)
        name = name.substr(comma + 1) + " " + name.substr(0, comma);
    // Accents go the way iconv transliterates them to ASCII (ë as e, ß as
    // ss); a letter without an ASCII form stays a '?', which still compares.
    std::string ascii = convertText(name, "UTF-8", "ASCII").text;
    std::string key;
    for (char letter : ascii) {
        char c = charset::lowerAscii(letter);
        bool word = (c >= 'a' && c <= 'z') || isDigit(c) || c == '?';
        if (c == '\'' || c == '`')
            continue; // 't Hart, D'Angelo: one word
        // A run of other characters becomes one space: "Jan - Piet" gives "jan piet".
        if (!word) {
            if (!key.empty() && key.back() != ' ')
                key += ' ';
            continue;
        }
        key += c;
    }
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

std::string wordsKey(std::string_view key) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < key.size()) {
        std::size_t end = key.find(' ', start);
        if (end == std::string_view::npos)
            end = key.size();
        words.emplace_back(key.substr(start, end - start));
        start = end + 1;
    }
    // Sorting makes "piet jansen" and "jansen piet" both "jansen piet".
    std::sort(words.begin(), words.end());
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}
