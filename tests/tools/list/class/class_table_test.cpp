/*
 * Checks the text that classTable makes from classSheet() for a small class in the global grade
 * list. The fixture tests share one class and vary only the TableStyle: box drawing, colour,
 * character set, width and decimal mark. The ClassTableMarks tests have no fixture, so they reset
 * the list and fill it themselves. Grades go in as tenths, and the expected texts are compared as
 * UTF-8 bytes unless the style names another character set.
 */
#include "tools/list/class/class_table.h"

#include <gtest/gtest.h>

#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/text/list_texts.h"

namespace {

// Three students that between them show a full set of grades, a failing grade with a gap, and an
// open grade.
class ClassTable : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The list must be empty here, because addReportExample addresses its first student as
        // number 1. The 45 makes Leerling B's only grade a 4.5, below 5.5, so the mark and the
        // count have something to show.
        addReportExample(45);
        headerText(1) = "Lyceum Noord";
        // Byte 0x89 is ë in code page 437. This student gets an open grade for work B, shown as
        // '?', and nothing for work A.
        grade(addSampleStudent("Zo\x89", "13"), 2) = openGrade;
    }
};

// Leerling Aa has (2 x 7.5 + 1 x 6.0) / 3 = 7.00. Leerling B lacks work B and gets x instead of an
// average, so the class average and the row of whole grades cover one student. The average of work
// A is still (7.5 + 4.5) / 2 = 6.00, as it counts every grade given. The open grade counts neither
// in work B's average nor as below 5.5. "Proefwerk H1" is cut to nine letters and '…' to fit ten
// cells.
TEST_F(ClassTable, TheWholeClassAtAGlance) {
    TableStyle style;
    EXPECT_EQ("WI 4A_ · Lyceum Noord\n"
              "┌────┬────────────────┬────────────┬──────────┬───────┬──────┬──────┐\n"
              "│ Nr │ Naam           │          A │        B │  Gem. │ Afr. │ <5,5 │\n"
              "│    │ Werk           │ Proefwerk… │ Toets H2 │       │      │      │\n"
              "│    │ Weging         │          2 │        1 │       │      │      │\n"
              "│    │ Datum          │      12/09 │    03/10 │       │      │      │\n"
              "├────┼────────────────┼────────────┼──────────┼───────┼──────┼──────┤\n"
              "│ 12 │ Leerling Aa    │        7.5 │      6.0 │  7.00 │    7 │    0 │\n"
              "│ x7 │ Leerling B     │       4.5* │          │     x │    x │    1 │\n"
              "│ 13 │ Zoë            │            │        ? │       │      │    0 │\n"
              "├────┼────────────────┼────────────┼──────────┼───────┼──────┼──────┤\n"
              "│    │ Klasgemiddelde │       6.00 │     6.00 │       │      │      │\n"
              "│    │ Onder 5,5      │          1 │        0 │       │      │    1 │\n"
              "└────┴────────────────┴────────────┴──────────┴───────┴──────┴──────┘\n"
              "* onder 5,5   x: geen gemiddelde\n"
              "A  Proefwerk H1          weging   2  12/09/23\n"
              "B  Toets H2              weging   1  03/10/23\n"
              "Klasgemiddelde over 1 leerling: 7.00\n"
              "Afgerond   1   2   3   4   5   6   7   8   9  10\n"
              "Aantal     0   0   0   0   0   0   1   0   0   0\n",
              classTable(classSheet(), style));
}

// An average and a whole grade are each marked by what they show: 5.495
// shows as 5.50 (not marked) and rounds to the whole grade 5 (marked).
TEST(ClassTableMarks, EachFigureByWhatItShows) {
    resetGradeList();
    gradeList.fileName = "KLWI4A_.SDF";
    // Weights 99 and 1 let the second grade move the average by a few thousandths: (99 x 5.5 +
    // 5.0) / 100 = 5.495.
    std::uint8_t a = addSampleWork("Proefwerk", 99), b = addSampleWork("Toets", 1);
    const struct {
        const char* name;
        std::uint8_t gradeA, gradeB;
        const char* average; // the cells as the table shows them
        const char* whole;
    } cases[] = {
        {"Half Onder", 55, 50, "5.50", "5*"}, // 5.495: shown 5.50, whole 5
        {"Net Voldoende", 55, 55, "5.50", "6"},
        {"Net Onder", 54, 54, "5.40*", "5*"},
        {"Ruim", 80, 80, "8.00", "8"},
    };
    for (const auto& c : cases) {
        std::uint8_t s = addSampleStudent(c.name);
        grade(s, a) = c.gradeA;
        grade(s, b) = c.gradeB;
    }
    TableStyle style;
    // Wide enough to keep all columns in one block, so a student's averages stand on the first
    // line that holds the name.
    style.width = 200;
    std::string t = classTable(classSheet(), style);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t row = t.find(c.name);
        ASSERT_NE(std::string::npos, row);
        std::string line = t.substr(row, t.find('\n', row) - row);
        // Rebuilds the two cells as printed: the whole grade is right-aligned in four places, its
        // mark included, so "5*" gets two spaces before it and "6" gets three.
        std::string cells = std::string(" ") + c.average + " │ " + std::string(4 - std::string(c.whole).size(), ' ') +
                            c.whole + " │";
        EXPECT_NE(std::string::npos, line.find(cells)) << line;
    }
    // (5.50 + 5.50 + 5.40 + 8.00) / 4 = 6.10; whole grades 5, 6, 5, 8.
    EXPECT_NE(std::string::npos, t.find("Klasgemiddelde over 4 leerlingen: 6.10\n")) << t;
    // The columns are the whole grades 1 to 10: two students at 5, one at 6 and one at 8.
    EXPECT_NE(std::string::npos, t.find("Aantal     0   0   0   0   2   1   0   1   0   0\n")) << t;
}

// Texts of the list reach the terminal through the one sanitiser: a C1
// control and a bidi override of a name are replaced, in UTF-8 and in an
// 8-bit character set, and no byte of the UTF-8 text goes out raw there.
TEST(ClassTableMarks, NamesGoThroughTheSanitiser) {
    resetGradeList();
    gradeList.fileName = "KLWI4A_.SDF";
    gradeList.charset = Charset::utf8;
    addSampleWork("Proefwerk", 1);
    std::uint8_t s = addSampleStudent("Xx");
    FixedString<20>& name = student(s).name;
    SourceText<20>& source = student(s).nameSource;
    // U+009B is the one-character form of the escape that opens a terminal sequence, so "31m"
    // after it would set red. Once it is replaced, "31m" is left as plain text.
    ASSERT_TRUE(storeListText("Zo\u00EB\u009B31m\u202Eab", Charset::utf8, name, source));
    TableStyle style;
    std::string utf8 = classTable(classSheet(), style);
    EXPECT_NE(std::string::npos, utf8.find("Zoë\uFFFD31m\uFFFDab")) << utf8;
    style.charset = "ISO-8859-1";
    style.boxDrawing = false;
    std::string latin = classTable(classSheet(), style);
    // In ISO-8859-1 ë is the single byte EB, and each replaced character becomes '?' because
    // U+FFFD has no place in that set.
    EXPECT_NE(std::string::npos, latin.find("Zo\xEB?31m?ab")) << latin;
    // C2 is the first byte of U+009B in UTF-8, so finding it would mean that source bytes went out
    // unconverted.
    EXPECT_EQ(std::string::npos, latin.find("\xC2")) << latin;
}

TEST_F(ClassTable, AsciiColourAndBlocks) {
    TableStyle style;
    style.boxDrawing = false;
    style.colour = true;
    // This is the name the C locale gives for plain ASCII. The ë of Zoë then becomes e, and the
    // '·' of the title becomes '-'.
    style.charset = "ANSI_X3.4-1968";
    // The first block is 36 characters wide with work A. Work B would add 11 and pass 40, so it
    // starts a new block. The colour codes stand around "4.5*" only, with the padding outside
    // them, so the columns still line up.
    style.width = 40;
    std::string t = classTable(classSheet(), style);
    // Each block starts with the labels and names; the averages come last.
    EXPECT_NE(std::string::npos,
              t.find("| 12 | Leerling Aa    |        7.5 |\n| x7 | Leerling B     |       "
                     "\x1b[31m4.5*\x1b[0m |\n| 13 | Zoe            |            |\n"))
        << t;
    EXPECT_NE(std::string::npos, t.find("| 12 | Leerling Aa    |      6.0 |\n")) << t;
    EXPECT_NE(std::string::npos, t.find("| 12 | Leerling Aa    |  7.00 |    7 |    0 |\n")) << t;
    EXPECT_EQ(std::string::npos, t.find("│"));
    EXPECT_NE(std::string::npos, t.find("WI 4A_ - Lyceum Noord\n"));
}

TEST_F(ClassTable, DutchNumbersWithTheirDecimalComma) {
    TableStyle style;
    // The mark applies to grades and averages alike, in the students' rows and in the class rows
    // below them.
    style.decimalMark = ',';
    std::string t = classTable(classSheet(), style);
    EXPECT_NE(std::string::npos,
              t.find("│ 12 │ Leerling Aa    │        7,5 │      6,0 │  7,00 │    7 │    0 │\n"))
        << t;
    EXPECT_NE(std::string::npos, t.find("│ x7 │ Leerling B     │       4,5* │")) << t;
    EXPECT_NE(std::string::npos,
              t.find("│    │ Klasgemiddelde │       6,00 │     6,00 │       │      │      │\n"))
        << t;
    // The dates keep their own marks.
    EXPECT_NE(std::string::npos, t.find("A  Proefwerk H1          weging   2  12/09/23\n")) << t;
}

} // namespace
