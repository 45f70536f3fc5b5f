#include "tools/list/import/import_values.h"

#include <gtest/gtest.h>

namespace {

const struct {
    const char* text;
    bool ok;
    GradeCell cell;
} gradeCases[] = {
    {"7,5", true, 75},      {"7.5", true, 75},        {"7", true, 70},     {"10", true, 100},
    {"10,0", true, 100},    {" 6,8 ", true, 68},      {"1", true, 10},     {"7.50", true, 75},
    {"?", true, openGrade}, {"???", true, openGrade}, {"", true, noGrade}, {"  ", true, noGrade},
    {"11", false, 0},       {"-1", false, 0},         {"ab", false, 0},    {"0", false, 0},
    {"0,9", false, 0},      {"10,1", false, 0},       {"7.25", false, 0},  {"7,5,", false, 0},
    {"7.5.1", false, 0},    {"1e1", false, 0},        {",", false, 0},     {"?7", false, 0},
};

TEST(ImportValues, GradesAsTeachersWriteThem) {
    for (const auto& c : gradeCases) {
        SCOPED_TRACE(c.text);
        GradeCell cell = 42;
        std::string why;
        EXPECT_EQ(c.ok, parseGradeText(c.text, cell, why));
        if (c.ok)
            EXPECT_EQ(c.cell, cell);
        else
            EXPECT_FALSE(why.empty());
    }
}

// Points of a test out of 40 and other maxima, worked out by hand:
// 1 + 9 * S / L with N = 1, the bounded rule otherwise.
const struct {
    long points, max, nTerm; // hundredths
    int tenths;
} pointsCases[] = {
    {0, 4000, 100, 10},     // nothing right: 1.0
    {4000, 4000, 100, 100}, // all right: 10.0
    {2000, 4000, 100, 55},  // half: 1 + 4.5
    {3100, 4000, 100, 80},  // 1 + 6.975 = 7.975: 8.0
    {1300, 4000, 100, 39},  // 1 + 2.925 = 3.925: 3.9
    {2750, 4000, 100, 72},  // 27.5 points: 1 + 6.1875 = 7.1875: 7.2
    {1, 4000, 100, 10},     // 0.01 points: 1.00225: 1.0
    {500, 1000, 100, 55},   // 5 of 10
    {2000, 4000, 200, 65},  // N 2: 4.5 + 2 = 6.5, within both bounds
    {0, 4000, 200, 10},     // N 2, nothing right: at most 1 + 0: 1.0
    {400, 4000, 200, 28},   // N 2, 4 of 40: 0.9 + 2 = 2.9, but at most 1 + 1.8 = 2.8
    {4000, 4000, 200, 100}, // N 2, all right: 10.0
    {3800, 4000, 200, 98},  // N 2: 8.55 + 2 = 10.55, at most 10 - 0.225: 9.775: 9.8
    {2000, 4000, 0, 45},    // N 0: 4.5
    {400, 4000, 0, 15},     // N 0: 0.9, at least 1 + 0.45 = 1.45: 1.5
    {3800, 4000, 0, 91},    // N 0: 8.55, at least 10 - 0.9 = 9.1
    {0, 4000, 0, 10},       // N 0, nothing right: 1.0
    {2000, 4000, -300, 33}, // N -3: 1.5, at least 1 + 2.25 = 3.25 (and 10 - 9 = 1): 3.3
    {2000, 4000, 1000, 78}, // N 10: 14.5, at most 1 + 9 = 10 and 10 - 2.25 = 7.75: 7.8
};

TEST(ImportValues, PointsBecomeGrades) {
    for (const auto& c : pointsCases) {
        SCOPED_TRACE(std::to_string(c.points) + " of " + std::to_string(c.max) + " N " +
                     std::to_string(c.nTerm));
        EXPECT_EQ(c.tenths, pointsGrade(c.points, c.max, c.nTerm));
    }
}

// The cesuur C: 1 + 4.5 * S / C up to C, 5.5 + 4.5 * (S - C) / (L - C)
// above it, halves up. Worked out by hand for 40 points and C = 22.
const struct {
    long points, max, cesuur;
    std::uint8_t tenths;
} cesuurCases[] = {
    {2200, 4000, 2200, 55},  // the cesuur itself: 5.5
    {4000, 4000, 2200, 100}, // all right: 10.0
    {1100, 4000, 2200, 33},  // 1 + 2.25 = 3.25: 3.3 (a half goes up)
    {3100, 4000, 2200, 78},  // 5.5 + 4.5 * 9 / 18 = 7.75: 7.8
    {0, 4000, 2200, 10},     // nothing right: 1.0
    {2100, 4000, 2200, 53},  // 1 + 4.5 * 21 / 22 = 5.295: 5.3
    {2300, 4000, 2200, 58},  // 5.5 + 4.5 / 18 = 5.75: 5.8
    {2250, 4000, 2200, 56},  // 22.5 points: 5.5 + 0.125 = 5.625: 5.6
    {1, 4000, 2200, 10},     // 0.01 points: 1.002: 1.0
    {3000, 3000, 1500, 100}, // 30 of 30, C 15
    {750, 3000, 1500, 33},   // 1 + 2.25: 3.3
};

TEST(ImportValues, ACesuurGivesFiveAndAHalfAtItsScore) {
    for (const auto& c : cesuurCases) {
        SCOPED_TRACE(std::to_string(c.points) + " of " + std::to_string(c.max) + " C " +
                     std::to_string(c.cesuur));
        EXPECT_EQ(c.tenths, cesuurGrade(c.points, c.max, c.cesuur));
    }
}

const struct {
    const char* text;
    int year, month, day;
} dateCases[] = {
    {"2023-09-12", 2023, 9, 12},
    {"2023-09-12 00:00:00", 2023, 9, 12},
    {"2023-09-12T00:00:00", 2023, 9, 12},
    {"12-09-2023", 2023, 9, 12},
    {"12/09/2023", 2023, 9, 12},
    {"12.9.2023", 2023, 9, 12},
    {"12/ 9/23", 2023, 9, 12},
    {" 5/ 3/94", 1994, 3, 5},
    {"45181", 2023, 9, 12},   // a workbook's day number
    {"45181.5", 2023, 9, 12}, // with a time
    {"29-02-2024", 2024, 2, 29},
    {"29-02-2023", 0, 0, 0},
    {"31-04-2023", 0, 0, 0},
    {"12-13-2023", 0, 0, 0},
    {"12-09-1970", 0, 0, 0}, // before the list's years
    {"2080-01-01", 0, 0, 0},
    {"60", 0, 0, 0}, // 1900: outside
    {"week 3", 0, 0, 0},
    {"", 0, 0, 0},
    {"12-09", 0, 0, 0},
    {"12-09-202", 0, 0, 0},
};

TEST(ImportValues, DatesAsSpreadsheetsGiveThem) {
    for (const auto& c : dateCases) {
        SCOPED_TRACE(c.text);
        SheetDate d = parseSheetDate(c.text);
        EXPECT_EQ(c.year, d.year);
        if (c.year != 0) {
            EXPECT_EQ(c.month, d.month);
            EXPECT_EQ(c.day, d.day);
        }
    }
    EXPECT_EQ("12/ 9/23", listDateText({2023, 9, 12}));
    EXPECT_EQ(" 5/ 3/94", listDateText({1994, 3, 5}));
}

TEST(ImportValues, NamesComparedAsPeopleWriteThem) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Daan de Boer", "Boer, Daan de", true},
        {"Daan de Boer", "de Boer, Daan", true},
        {"Zoë Jansen", "ZOE JANSEN", true},
        {"Zoë Jansen", "Jansen, Zoë", true},
        {"Anna van der Berg", "Berg, Anna van der", true},
        {"Mees 't Hart", "'t Hart, Mees", true},
        {"Eva Smit-Jansen", "eva smit jansen", true},
        {"Daan de Boer", "Daan Boer", false},
        {"Jan Pieter", "Pieter Jan", false}, // another order is another key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(c.same, nameKey(c.a) == nameKey(c.b));
    }
    EXPECT_EQ(wordsKey(nameKey("Jan Pieter")), wordsKey(nameKey("Pieter Jan")));
    EXPECT_EQ("", nameKey(" ,. "));
    EXPECT_EQ("1021", labelKey(" 01021 "));
    EXPECT_EQ("x7", labelKey("X7"));
    EXPECT_EQ("0", labelKey("000"));
}

TEST(ImportValues, CellTextsAsShown) {
    EXPECT_EQ("=SUM(A1)", cellText(" '=SUM(A1) "));
    EXPECT_EQ("'t Hart", cellText("'t Hart"));
    EXPECT_EQ("-", cellText("-"));
    long h = 0;
    EXPECT_TRUE(parseHundredths("-0,5", h));
    EXPECT_EQ(-50, h);
    EXPECT_TRUE(parseHundredths("27.50", h));
    EXPECT_EQ(2750, h);
    EXPECT_FALSE(parseHundredths("2.755", h));
    EXPECT_FALSE(parseHundredths("", h));
    EXPECT_FALSE(parseHundredths("-", h));
}

} // namespace
