/*
 * Checks the text that classTable makes from classSheet() for one class of three students, built
 * anew for each test. One test compares the complete default table; the others change the
 * TableStyle and look for single rows in the result. Grades are stored as tenths, so 45 appears as
 * 4.5, or as 4,5 with a decimal comma.
 */
#include "tools/list/class_table.h"

#include <gtest/gtest.h>

#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"
#include "tools/list/class_sheet.h"

namespace {

class ClassTable : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Needs an empty list, since the example sets grades by student and work number. Leerling
        // B gets a 4.5 here so that one grade falls below 5.5.
        addReportExample(45);
        headerText(1) = "Lyceum Noord";
        // The name is in code page 437, where 0x89 is ë. Only work B gets an entry, the open grade
        // that prints as '?'.
        grade(addSampleStudent("Zo\x89", "13"), 2) = openGrade;
    }
};

// The average weighs the works: (2 x 7.5 + 6.0) / 3 = 7.00 for Leerling Aa. Leerling B has no
// grade for work B and so shows x, yet the 4.5 still counts in the work's average, (7.5 + 4.5) / 2
// = 6.00, and in both counts below 5.5.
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
              "B  Toets H2              weging   1  03/10/23\n",
              classTable(classSheet(), style));
}

TEST_F(ClassTable, AsciiColourAndBlocks) {
    TableStyle style;
    style.boxDrawing = false;
    style.colour = true;
    style.charset = "ANSI_X3.4-1968";
    // At 40 characters the labels, names and work A fill 36, so work B moves to a second block and
    // the averages to a third.
    style.width = 40;
    std::string t = classTable(classSheet(), style);
    // Each block starts with the labels and names; the averages come last.
    EXPECT_NE(std::string::npos,
              t.find("| 12 | Leerling Aa    |        7.5 |\n| x7 | Leerling B     |       "
                     "\x1b[31m4.5*\x1b[0m |\n| 13 | Zoe            |            |\n"))
        << t;
    EXPECT_NE(std::string::npos, t.find("| 12 | Leerling Aa    |      6.0 |\n")) << t;
    EXPECT_NE(std::string::npos, t.find("| 12 | Leerling Aa    |  7.00 |    7 |    0 |\n")) << t;
    // The average, the whole grade and the count of failing grades stay together in one block.
    EXPECT_EQ(std::string::npos, t.find("│"));
    // '·' has no ASCII form, so the title is joined with '-' instead.
    EXPECT_NE(std::string::npos, t.find("WI 4A_ - Lyceum Noord\n"));
}

TEST_F(ClassTable, DutchNumbersWithTheirDecimalComma) {
    TableStyle style;
    style.decimalMark = ',';
    // Only the printed figures change; the stored tenths and the rounding are the same as with a
    // point.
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
