#include "files/charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

std::string toCp437(std::string_view utf8, std::size_t capacity = 64) {
    char out[256];
    return {out, charset::utf8ToCp437(utf8, out, capacity)};
}

std::string toUtf8(std::string_view cp437, std::size_t capacity = 256) {
    char out[256];
    return {out, charset::cp437ToUtf8(cp437, out, capacity)};
}

TEST(Charset, UnicodeLettersBecomeTheirCodePage437FormOrTheNearestLetter) {
    const struct {
        std::string_view utf8, cp437;
    } cases[] = {
        {"Zo\u00eb", "Zo\x89"},               // ë is in code page 437
        {"In\u00e8s", "In\x8As"},             // è
        {"\u00e9", "\x82"},                   // é
        {"\u00dclk\u00fc", "\x9Alk\x81"},     // Ü ü
        {"\u00c7elik", "\x80" "elik"},        // Ç
        {"Stra\u00dfe", "Stra\xE1" "e"},      // ß is the byte of beta
        {"Ru\u015fen", "Rusen"},              // ş: not in it, nearest letter
        {"\u0141ukasz Ko\u0142o", "Lukasz Kolo"}, // ł Ł
        {"\u20ac 5", "EUR 5"},                // € becomes three letters
        {"e\u0301", "e"},                     // a combining accent goes
        {"\u4e2d", "?"},                      // no nearest letter
        {"ASCII, as it is", "ASCII, as it is"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        EXPECT_EQ(c.cp437, toCp437(c.utf8));
    }
}

// The nearest letters do not depend on the locale the program runs in.
TEST(Charset, NearestLettersAreTheSameInTheCLocale) {
    std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ("Rusen", toCp437("Ru\u015fen"));
    std::setlocale(LC_ALL, before.c_str());
}

TEST(Charset, InvalidUtf8BecomesOneQuestionMarkPerByte) {
    const struct {
        std::string_view utf8, cp437;
    } cases[] = {
        {"a\x89z", "a?z"},              // a code page 437 byte in UTF-8 text
        {"\xC3", "?"},                  // cut off at the end
        {"\xC3(", "?("},                // a lead byte without its continuation
        {"\xC0\x80", "??"},             // overlong
        {"\xED\xA0\x80", "???"},        // a surrogate
        {"\xF4\x90\x80\x80", "????"},   // beyond U+10FFFF
        {"\xE2\x82\xAC\xE2\x82", "EUR??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        EXPECT_EQ(c.cp437, toCp437(c.utf8));
    }
}

TEST(Charset, StartsTellWhichCharacterGaveEachByte) {
    std::uint8_t starts[32];
    char out[32];
    std::string_view text = "a\u20acb\u015f\u0301c"; // a € b ş + combining acute, c
    std::size_t n = charset::utf8ToCp437(text, out, sizeof out, starts);
    ASSERT_EQ("aEURbsc", std::string(out, n));
    const std::uint8_t expected[] = {0, 1, charset::noStart, charset::noStart, 4, 5, 9};
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], starts[i]);
    }
    // A leading accent belongs to the first character.
    n = charset::utf8ToCp437("\u0301x", out, sizeof out, starts);
    ASSERT_EQ("x", std::string(out, n));
    EXPECT_EQ(0, starts[0]);
}

TEST(Charset, TheOutputIsCutWhereItIsFull) {
    EXPECT_EQ("Zo\x89", toCp437("Zo\u00eb Daniel", 3));
    EXPECT_EQ("5 ", toCp437("5 \u20ac", 3)); // a character goes whole or not at all
    EXPECT_EQ("Zo", toUtf8("Zo\x89", 3)); // ë needs two bytes
    EXPECT_EQ("Zo\u00eb", toUtf8("Zo\x89", 4));
}

TEST(Charset, CodePage437BecomesUtf8) {
    const struct {
        std::string_view cp437, utf8;
    } cases[] = {
        {"Zo\x89", "Zo\u00eb"},
        {"\x82\x8A\x80", "\u00e9\u00e8\u00c7"},
        {"\xE1", "\u00df"},
        {"\x9C", "\u00a3"},
        {"\xFF", "\u00a0"},
        {"\xC9\xCD\xBB", "\u2554\u2550\u2557"}, // box drawing
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        EXPECT_EQ(c.utf8, toUtf8(c.cp437));
    }
}

// Every byte of code page 437 from 128 up goes to UTF-8 and back unchanged.
TEST(Charset, TheUpperHalfOfCodePage437GoesThereAndBack) {
    for (int b = 128; b < 256; ++b) {
        SCOPED_TRACE(b);
        char c = static_cast<char>(b);
        std::string utf8 = toUtf8({&c, 1});
        EXPECT_TRUE(charset::isUtf8(utf8));
        EXPECT_EQ(1u, charset::charCount(utf8));
        EXPECT_EQ(std::string(1, c), toCp437(utf8));
    }
}

TEST(Charset, ValidityAndCharacterCounts) {
    const struct {
        std::string_view bytes;
        bool valid;
        std::size_t chars;
    } cases[] = {
        {"", true, 0},
        {"abc", true, 3},
        {"Zo\u00eb", true, 3},
        {"\u20ac\u4e2d\U0001F600", true, 3},
        {"\xEF\xBB\xBF" "a", true, 2}, // the byte order mark is a character
        {"Zo\x89", false, 3},
        {"\xC3\xAB", true, 1}, // code page 437 "├½" happens to be UTF-8 "ë"
        {"\xC3", false, 1},
        {"\xC0\xAF", false, 2},
        {"\xED\xBF\xBF", false, 3},
        {"\xF5\x80\x80\x80", false, 4},
        {"\xF4\x8F\xBF\xBF", true, 1},          // U+10FFFF, the last there is
        {"\xF4\x90\x80\x80", false, 4},         // beyond it
        {"\xF8\x88\x80\x80\x80", false, 5},     // the old five-byte form
        {"\xE0\x80\xAF", false, 3},             // overlong
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(c.valid, charset::isUtf8(c.bytes));
        EXPECT_EQ(c.chars, charset::charCount(c.bytes));
    }
}

Charset scanned(const std::vector<std::string_view>& pieces, bool* bom = nullptr) {
    charset::FileScan scan;
    for (std::string_view p : pieces)
        scan.feed(p);
    if (bom != nullptr)
        *bom = scan.byteOrderMark();
    return scan.charset();
}

TEST(Charset, AFileIsUtf8WithAByteOrderMarkOrWhenItIsStrictUtf8BeyondAscii) {
    const struct {
        std::vector<std::string_view> pieces;
        Charset charset;
        bool bom;
    } cases[] = {
        {{"SCHOOL:Oost\r\n"}, Charset::cp437, false},       // ASCII only
        {{}, Charset::cp437, false},                        // empty
        {{"1,Zo\u00eb,,7\r\n"}, Charset::utf8, false},      // strict UTF-8
        {{"1,Zo\x89,,7\r\n"}, Charset::cp437, false},       // code page 437
        {{"\xEF\xBB\xBFSCHOOL:Oost"}, Charset::utf8, true}, // BOM and ASCII
        {{"\xEF\xBB\xBF" "Zo\x89"}, Charset::utf8, true},   // the BOM decides
        {{"\xEF", "\xBB", "\xBF", "a"}, Charset::utf8, true},
        {{"Zo\u00eb ", "Zo\x89"}, Charset::cp437, false},   // mixed: code page 437
        {{"Zo\xC3", "\xAB"}, Charset::utf8, false},          // cut between pieces
        {{"\xE2", "\x82", "\xAC"}, Charset::utf8, false},
        {{"\xE2\x82", "x"}, Charset::cp437, false},
        {{"abc\xC3"}, Charset::cp437, false},               // cut off at the end
        {{"Zo\xC3" "x"}, Charset::cp437, false},            // cut off by ASCII
        {{"a\xC3\xAB" "b\xE2\x82", "\xAC" "c"}, Charset::utf8, false}, // ASCII around, cut
        {{"a\xC3\xAB" "b\xE2\x82", "c"}, Charset::cp437, false},
        {{"\xC3\xAB"}, Charset::utf8, false},               // "├½" read as "ë"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pieces));
        bool bom = false;
        EXPECT_EQ(c.charset, scanned(c.pieces, &bom));
        EXPECT_EQ(c.bom, bom);
    }
}

TEST(Charset, CharsetNames) {
    const struct {
        std::string_view text;
        bool known;
        Charset charset;
    } cases[] = {
        {"cp437", true, Charset::cp437}, {"CP437", true, Charset::cp437},
        {"utf-8", true, Charset::utf8},  {"UTF-8", true, Charset::utf8},
        {"utf8", true, Charset::utf8},   {"latin1", false, Charset::utf8},
        {"", false, Charset::utf8},      {"cp4370", false, Charset::utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Charset result = Charset::utf8;
        EXPECT_EQ(c.known, charset::parseCharsetName(c.text, result));
        EXPECT_EQ(c.charset, result);
    }
}

} // namespace
