/*
 * Follows the class from the list in memory, through the sheet that classSheet() builds, to the
 * two CSV styles and the results file. The list is global: grade(), work() and the current student
 * and work count from 1, while the sheet's vectors count from 0, so grade(1, 2) is
 * students[0].grades[1]. The list keeps grades in tenths (75 is 7.5), the sheet its averages in
 * hundredths (650 is 6.50). A test changes the list first and then calls classSheet(), whose
 * result the CSV functions take.
 */
#include "tools/list/export/export_csv.h"

#include <gtest/gtest.h>

#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"
#include "tools/list/class/class_sheet.h"

namespace {

// The class of the printed report's example, with a third student who has
// the open grade and a cell that a file brought (150: no grade).
class ExampleClass : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        addReportExample();
        headerText(1) = "Lyceum Noord";
        headerText(2) = "2023-2024";
        headerText(3) = "BER";
        // Byte 0x89 is ë in code page 437, the list's character set; the sheet must give it as
        // UTF-8.
        std::uint8_t s = addSampleStudent("Zo\x89 \"de\" Vos", "13", "herk");
        grade(s, 1) = openGrade;
        grade(s, 2) = 150;
    }
};

TEST_F(ExampleClass, SheetHoldsTheProgramsAverages) {
    // The averages come from the same global list, so the selection is put on something other than
    // the first entry and must still be there afterwards.
    currentStudent() = 2;
    currentWork() = 2;
    ClassSheet sheet = classSheet();
    EXPECT_EQ(2, currentStudent());
    EXPECT_EQ(2, currentWork());
    EXPECT_EQ("WI", sheet.subject);
    EXPECT_EQ("4A_", sheet.classCode);
    ASSERT_EQ(2u, sheet.works.size());
    // (7.5 + 5.5) / 2: the x-student's 5.5 counts for the class, though that student gets no
    // average. In B the 150 does not count, which leaves 6.0.
    EXPECT_EQ(650, sheet.works[0].classAverage);
    EXPECT_EQ(600, sheet.works[1].classAverage);
    EXPECT_EQ(0u, sheet.works[0].below); // 5.5 is not below 5.5
    EXPECT_EQ(2023, sheet.works[1].date.year);
    EXPECT_EQ(10, sheet.works[1].date.month);
    EXPECT_EQ(3, sheet.works[1].date.day);
    EXPECT_EQ(700, sheet.students[0].average.hundredths);
    EXPECT_EQ(7, sheet.students[0].average.whole);
    EXPECT_FALSE(sheet.students[1].averaged);
    EXPECT_EQ("Zoë \"de\" Vos", sheet.students[2].name);
    EXPECT_EQ(SheetGrade::Kind::open, sheet.students[2].grades[0].kind);
    EXPECT_EQ(SheetGrade::Kind::none, sheet.students[2].grades[1].kind);
    // -1 means no average: an open grade and a cell that is no grade leave nothing to weigh.
    EXPECT_EQ(-1, sheet.students[2].average.hundredths);
}

TEST_F(ExampleClass, Rfc4180) {
    EXPECT_EQ("Werk,,,Proefwerk H1,Toets H2,,\r\n"
              "Weging,,,2,1,,\r\n"
              "Datum,,,2023-09-12,2023-10-03,,\r\n"
              "Nummer,Naam,Extra,A,B,Gemiddelde,Afgerond\r\n"
              "12,Leerling Aa,,7.5,6.0,7.00,7\r\n"
              "x7,Leerling B,,5.5,,,\r\n"
              "13,\"Zoë \"\"de\"\" Vos\",herk,?,,,\r\n"
              "Klasgemiddelde,,,6.50,6.00,,\r\n",
              csvText(classSheet(), CsvStyle::rfc4180));
}

TEST_F(ExampleClass, DutchSpreadsheet) {
    // This style opens with the UTF-8 byte order mark. W is no hexadecimal digit and so ends the
    // \xBF escape; a first word starting with A to F would need a literal of its own.
    EXPECT_EQ("\xEF\xBB\xBFWerk;;;Proefwerk H1;Toets H2;;\r\n"
              "Weging;;;2;1;;\r\n"
              "Datum;;;12-09-2023;03-10-2023;;\r\n"
              "Nummer;Naam;Extra;A;B;Gemiddelde;Afgerond\r\n"
              "12;Leerling Aa;;7,5;6,0;7,00;7\r\n"
              "x7;Leerling B;;5,5;;;\r\n"
              "13;\"Zoë \"\"de\"\" Vos\";herk;?;;;\r\n"
              "Klasgemiddelde;;;6,50;6,00;;\r\n",
              csvText(classSheet(), CsvStyle::dutch));
}

TEST_F(ExampleClass, AveragesBelowOneAndWithoutGrades) {
    grade(1, 1) = 5; // 0.5 with weight 2, 6.0 with weight 1
    // A grade of 0 is an empty cell, so B has no class average and the student's average rests on
    // 0.5 alone: 0.50, rounded up to 1.
    grade(1, 2) = 0;
    work(2).weight = 0;
    ClassSheet sheet = classSheet();
    EXPECT_EQ(1u, sheet.works[0].below);
    EXPECT_EQ(1u, sheet.students[0].below);
    std::string csv = csvText(sheet, CsvStyle::rfc4180);
    EXPECT_NE(std::string::npos, csv.find("12,Leerling Aa,,0.5,,0.50,1\r\n")) << csv;
    EXPECT_NE(std::string::npos, csv.find("Klasgemiddelde,,,3.00,,,\r\n")) << csv;
}

TEST_F(ExampleClass, TextsThatLookLikeFormulasAreKeptAsText) {
    work(1).title = "=1+2";
    work(2).title = "-toets";
    std::string csv = csvText(classSheet(), CsvStyle::rfc4180);
    EXPECT_NE(std::string::npos, csv.find("Werk,,,'=1+2,'-toets,,\r\n")) << csv;
    // One that needs quotes as well keeps its apostrophe inside them.
    work(1).title = "=SOM(A1,A2) \"x\"";
    csv = csvText(classSheet(), CsvStyle::rfc4180);
    EXPECT_NE(std::string::npos, csv.find("Werk,,,\"'=SOM(A1,A2) \"\"x\"\"\",'-toets,,\r\n")) << csv;
}

// Zeros stand for a text that is no date: 29 February outside a leap year, 31 April, a missing
// year, a weekday in front. Two-digit years turn at 80: 79 is 2079, 80 is 1980. A blank may stand
// for a leading zero.
const struct {
    const char* text;
    int year, month, day;
} dateCases[] = {
    {"12/09/23", 2023, 9, 12}, {" 5/ 3/94", 1994, 3, 5}, {"29/02/24", 2024, 2, 29},
    {"29/02/23", 0, 0, 0},     {"31/04/23", 0, 0, 0},    {"12/09", 0, 0, 0},
    {"1/1/79", 2079, 1, 1},    {"1/1/80", 1980, 1, 1},   {"ma 12/9", 0, 0, 0},
};

TEST(ListDate, ReadsTheDatesOfWorks) {
    for (const auto& c : dateCases) {
        SCOPED_TRACE(c.text);
        SheetDate d = parseListDate(c.text);
        EXPECT_EQ(c.year, d.year);
        EXPECT_EQ(c.month, d.month);
        EXPECT_EQ(c.day, d.day);
    }
}

} // namespace

namespace {

// One work for the school's system: the x-student left out, an open grade
// and a cell that is no grade empty, a name quoted where the separator or a
// formula's mark would act in a spreadsheet.
TEST_F(ExampleClass, ResultsOfOneWorkForTheSchoolsSystem) {
    std::uint8_t s = addSampleStudent("=Jan; Bos", "0021");
    grade(s, 1) = 100;
    ClassSheet sheet = classSheet();
    std::vector<std::string> leftOut;
    std::vector<ResultsRow> rows = resultsRows(sheet, 0, leftOut);
    EXPECT_EQ(std::vector<std::string>{"Leerling B"}, leftOut);
    EXPECT_EQ("\xEF\xBB\xBF"
              "Leerlingnummer;Naam;Cijfer\r\n"
              "12;Leerling Aa;7,5\r\n"
              "13;\"Zo\xC3\xAB \"\"de\"\" Vos\";\r\n"
              "0021;\"'=Jan; Bos\";10,0\r\n",
              resultsCsvText(rows));
    leftOut.clear();
    // In B just Leerling Aa has a grade; the 150 and the missing grade give empty cells, but their
    // rows stay.
    rows = resultsRows(sheet, 1, leftOut);
    EXPECT_EQ("\xEF\xBB\xBF"
              "Leerlingnummer;Naam;Cijfer\r\n"
              "12;Leerling Aa;6,0\r\n"
              "13;\"Zo\xC3\xAB \"\"de\"\" Vos\";\r\n"
              "0021;\"'=Jan; Bos\";\r\n",
              resultsCsvText(rows));
}

} // namespace
