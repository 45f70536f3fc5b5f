/*
 * Builds short fixed-capacity texts, with dates put together from two-character numbers that in
 * turn come from the plain digit conversion.
 */
#include "gradelist/text.h"

#include "files/charset.h"

FixedString<50> fill(std::uint8_t count, char c) {
    FixedString<50> text;
    for (; count > 0; --count)
        text.append(c);
    return text;
}

void longToText(std::int32_t number, FixedString<5>& dest) {
    dest.clear();
    // The body runs before the test, so 0 still gives "0"; digits come out lowest first, hence the
    // prepending.
    do {
        dest.prepend(static_cast<char>('0' + number % 10));
        number /= 10;
    } while (number != 0);
}

FixedString<5> byteToText2(std::uint8_t value) {
    FixedString<5> text;
    longToText(value, text);
    // Only pads: 100 stays three characters wide.
    while (text.size() < 2)
        text.prepend(' ');
    return text;
}

FixedString<8> dateText(std::uint8_t day, std::uint8_t month, std::uint16_t year) {
    // 2005 leaves 5, which is written " 5", not "05".
    auto yy = static_cast<std::uint8_t>(year % 100);
    return join<8>({byteToText2(day), "/", byteToText2(month), "/", byteToText2(yy)});
}

FixedString<50> fileNamePart(std::string_view text) {
    // Works on a copy, cut at 50 characters; each character is replaced in place, so the length
    // stays.
    FixedString<50> name(text);
    for (std::size_t i = 0; i < name.size(); ++i) {
        char& c = name.chars[i];
        if (c == ' ')
            c = '_';
        else
            c = charset::upperAscii(c);
    }
    return name;
}
