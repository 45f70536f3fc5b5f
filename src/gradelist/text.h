#pragma once
// The small text functions from which screens, the list file and the report
// build their fixed-width texts, and with which typed numbers and the list
// file's numbers are read back. Results have fixed capacities and longer
// results are cut without notice.

#include <cstdint>
#include <string_view>

#include "gradelist/fixed_string.h"

// count copies of c, at most 50.
FixedString<50> fill(std::uint8_t count, char c);

// The text filled on the right with c up to the full width N, as the list
// holds its texts (a label with blanks, a date with '?').
template <std::size_t N> FixedString<N> paddedWith(std::string_view text, char c) {
    FixedString<N> t(text);
    while (t.size() < N)
        t.append(c);
    return t;
}

// Decimal digits of a non-negative number into dest, no sign, no leading
// zeros; more than five digits keep the first five.
void longToText(std::int32_t number, FixedString<5>& dest);

// Decimal text, led by a blank up to two characters: 5 gives " 5".
FixedString<5> byteToText2(std::uint8_t value);

// A date as the list file and the report write it: dd/mm/yy, single digits
// led by a blank (5 March 1994 gives " 5/ 3/94").
FixedString<8> dateText(std::uint8_t day, std::uint8_t month, std::uint16_t year);

// The number formed by the digits among the first five characters, kept in a
// byte: "7.5" gives 75, "300" gives 44, a text without digits 0. In line:
// the reader of a list calls it for every grade.
inline std::uint16_t parseDigits(std::string_view text) {
    std::uint8_t value = 0;
    std::size_t n = text.size() < 5 ? text.size() : 5;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            continue; // blanks, points, '?' and signs
        value = static_cast<std::uint8_t>(value * 10 + (c - '0'));
    }
    return value;
}

// For file names: blanks become '_', ASCII letters are uppercased.
FixedString<50> fileNamePart(std::string_view text);
