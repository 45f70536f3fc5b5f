/*
 * Compares the results of the grade list's small text helpers with literals. The tests share no
 * state and can run in any order. Most cases sit at an edge: a width that cuts a text, a number
 * too long for its field, or a value that wraps in a byte.
 */
#include <gtest/gtest.h>

#include "gradelist/text.h"

namespace {

TEST(Fill, RepeatsUpToFifty) {
    EXPECT_EQ("", fill(0, '-').view());
    EXPECT_EQ("---", fill(3, '-').view());
    // A count above 50 is cut to 50, not refused, up to the 255 that a byte can hold.
    EXPECT_EQ(std::string(50, '='), fill(255, '=').view());
    EXPECT_EQ(std::string(50, ' '), fill(60, ' ').view());
}

TEST(LongToText, DigitsWithoutSignOrLeadingZeros) {
    const struct {
        std::int32_t number;
        std::string_view text;
    } cases[] = {
        {0, "0"},         {7, "7"},          {75, "75"},
        {99999, "99999"}, {100000, "10000"}, {1234567, "12345"}, // the first five digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The old content must be replaced: 0 has to leave "0", with nothing of "junk" behind it.
        FixedString<5> text = "junk";
        longToText(c.number, text);
        EXPECT_EQ(c.text, text.view());
    }
}

TEST(ByteToText2, LedByABlankToTwo) {
    EXPECT_EQ(" 0", byteToText2(0).view());
    EXPECT_EQ(" 9", byteToText2(9).view());
    EXPECT_EQ("31", byteToText2(31).view());
    // Two is the least width, not a limit, so a third digit is kept.
    EXPECT_EQ("200", byteToText2(200).view());
}

TEST(DateText, TwoDigitsEachLedByABlank) {
    EXPECT_EQ(" 5/ 3/94", dateText(5, 3, 1994).view());
    // The year is taken modulo 100, so 2000 becomes 0 and shows as a blank and one digit.
    EXPECT_EQ("31/12/ 0", dateText(31, 12, 2000).view());
    EXPECT_EQ(" 1/10/ 7", dateText(1, 10, 2007).view());
}

// The digits form one number, which is then kept modulo 256: 99999 - 390 * 256 = 159. The cut to
// five characters comes first, so "1234567" counts as 12345 and gives 57.
TEST(ParseDigits, DigitsOfTheFirstFiveCharactersInAByte) {
    const struct {
        std::string_view text;
        std::uint16_t expected;
    } cases[] = {
        {"7.5", 75},     {" 75", 75}, {"7,5", 75}, {"  8", 8},
        {"12,3", 123},                                             // separators skipped
        {"???", 0},      {"", 0},     {"-3", 3},   {"abc", 0},     // no digit, no sign
        {"300", 44},     {"256", 0},  {"257", 1},  {"99999", 159}, // byte wrap
        {"1234567", 57},                                           // five characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, parseDigits(c.text));
    }
}

TEST(FileNamePart, BlanksToUnderscoresAndAsciiUppercase) {
    EXPECT_EQ("NE", fileNamePart("ne").view());
    EXPECT_EQ("4A_", fileNamePart("4a ").view());
    EXPECT_EQ("__", fileNamePart("__").view());
    EXPECT_EQ("A?\x81Z-", fileNamePart("a?\x81z-").view()); // only a..z and blanks change
    EXPECT_EQ(50u, fileNamePart(std::string(70, 'q')).size());
}

} // namespace
