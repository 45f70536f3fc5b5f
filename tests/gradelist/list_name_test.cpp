/*
 * Checks the rules for list file names, the letters that stand for works, and the change of case
 * they lean on, all on plain values without files or a fixture. Two strengths of name check are
 * kept apart: the full form, which can be split into subject and class, and a loose pattern that
 * looks just at the start and the extension.
 */
#include <gtest/gtest.h>

#include "files/charset.h"
#include "files/list_names.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_name.h"

namespace {

TEST(ListFileName, KlSubjectClassSdf) {
    EXPECT_EQ("KLNE3B_.SDF", listFileName("NE", "3B_").view());
    // Empty parts are left out without filling, which gives a name the loose pattern accepts.
    EXPECT_EQ("KL.SDF", listFileName("", "").view());
}

TEST(ListFileName, RecognisedAndParsedInAnyLetterCase) {
    const struct {
        std::string_view name;
        bool full;
        std::string_view subject, classCode;
    } cases[] = {
        {"KLNE3B_.SDF", true, "NE", "3B_"},
        {"klne3b_.sdf", true, "ne", "3b_"}, // the parts as the name writes them
        {"kLNe3B_.sDf", true, "Ne", "3B_"},
        {"KLNE3B.SDF", false, "", ""},   // a character short
        {"KLNE3B__.SDF", false, "", ""}, // one too many
        {"KLNE3B_.BAK", false, "", ""},
        {"XLNE3B_.SDF", false, "", ""},
        {"KLNE3B_xSDF", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.full, isListFileName(c.name));
        // Filled with question marks to show that a refused name leaves the parts as they were.
        ListNameParts parts{"??", "???"};
        EXPECT_EQ(c.full, parseListFileName(c.name, parts));
        EXPECT_EQ(c.full ? c.subject : "??", parts.subject.view());
        EXPECT_EQ(c.full ? c.classCode : "???", parts.classCode.view());
    }
}

TEST(ListFileName, LoosePatternOfTheFileLayer) {
    const struct {
        std::string_view name, extension;
        bool matches;
    } cases[] = {
        {"KLNE3B_.SDF", listNameExtension, true},
        {"kl.sdf", listNameExtension, true}, // KL*.SDF: nothing between is enough
        {"KLANYTHINGATALL.Sdf", listNameExtension, true},
        {"KLNE3B_.BAK", previousVersionExtension, true},
        {"KLNE3B_.BAK", listNameExtension, false},
        {"KL.SD", listNameExtension, false},
        {"KLSDF", listNameExtension, false}, // KL and .SDF may not overlap
        {"NE3B_.SDF", listNameExtension, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.matches, hasListPattern(c.name, c.extension));
    }
}

TEST(WorkLetter, BothWaysFromATo30) {
    EXPECT_EQ('A', workLetter(1));
    EXPECT_EQ('Z', workLetter(26));
    // Past Z the letters follow the character codes: work 27 is '[', and work 30 is 'A' + 29, or
    // '^'.
    EXPECT_EQ('[', workLetter(27));
    EXPECT_EQ('^', workLetter(maxWorks));
    for (std::uint8_t w = 1; w <= maxWorks; ++w)
        EXPECT_EQ(w, workOfLetter(workLetter(w)));
    // '@' and '_' stand directly beside the range, so they catch a bound that is one off. Works
    // count from 1, which leaves 0 free to mean no work.
    for (char other : {'@', '_', 'a', 'z', '0', ' ', '\0', '\x80'}) {
        SCOPED_TRACE(static_cast<int>(other));
        EXPECT_EQ(0, workOfLetter(other));
    }
}

TEST(AsciiCase, OnlyAsciiLettersChange) {
    EXPECT_EQ('a', charset::lowerAscii('A'));
    EXPECT_EQ('z', charset::lowerAscii('Z'));
    EXPECT_EQ('Z', charset::upperAscii('z'));
    // An int, since a counter of one byte could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        // Bytes from 128 up fall in neither range, whether char is signed or not, so code page
        // letters must come back unchanged.
        bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        SCOPED_TRACE(b);
        EXPECT_EQ(upper ? static_cast<char>(c + ('a' - 'A')) : c, charset::lowerAscii(c));
        EXPECT_EQ(lower ? static_cast<char>(c - ('a' - 'A')) : c, charset::upperAscii(c));
    }
}

} // namespace
