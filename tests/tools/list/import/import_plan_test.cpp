/*
 * Works out what a spreadsheet would change in the grade list and then carries it out.
 * planOwnExport() compares the program's own export with the list and, when given, with the record
 * made at the export; planResults() takes a file with the results of one work. Both return a plan:
 * problems for what is refused, notes for what is left aside, and the new works and changed cells.
 * planLines() puts the plan in words and applyPlan() writes it into the global list, so the tests
 * set up the list before they plan and look at it after applying.
 */
#include "tools/list/import/import_plan.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "gradelist/gradelist.h"
#include "gradelist/text.h"
#include "support/fixtures.h"
#include "support/sample_list.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Table tableOf(const Rows& rows, const char* kind = "CSV") {
    Table t;
    t.kind = kind;
    std::size_t line = 0;
    for (const auto& r : rows)
        t.rows.push_back({r, ++line});
    return t;
}

// The export's rows of the example class: A Proefwerk H1 (2, 12/09/23),
// B Toets H2 (1, 03/10/23); 12 Leerling Aa 7.5 6.0; x7 Leerling B 5.5 -;
// 14 Daan de Boer, ? and 6.8.
Rows exported() {
    // Rows 0 to 3 are headings, 4 to 6 the students and 7 the class averages; columns 3 and 4 are
    // works A and B, 5 and 6 the averages. The tests edit by these indices, so a row or column
    // added here shifts their edits.
    return {{"Werk", "", "", "Proefwerk H1", "Toets H2", "", ""},
            {"Weging", "", "", "2", "1", "", ""},
            {"Datum", "", "", "2023-09-12", "2023-10-03", "", ""},
            {"Nummer", "Naam", "Extra", "A", "B", "Gemiddelde", "Afgerond"},
            {"12", "Leerling Aa", "", "7.5", "6.0", "7.00", "7"},
            {"x7", "Leerling B", "", "5.5", "", "", ""},
            {"14", "Daan de Boer", "", "?", "6.8", "6.80", "7"},
            {"Klasgemiddelde", "", "", "6.50", "6.40", "", ""}};
}

class ImportPlanTest : public ScreenTest {
  protected:
    // The list, exported() and record() must agree in every value, since
    // OwnExportUnchangedIsNothingToDo expects no change between them. Grades are tenths: 68 is the
    // 6.8 of the rows.
    void SetUp() override {
        ScreenTest::SetUp();
        addReportExample();
        std::uint8_t s = addSampleStudent("Daan de Boer", "14");
        grade(s, 1) = openGrade;
        grade(s, 2) = 68;
        gradeList.fileName = "KLWI4A_.SDF";
    }
    // The record of the export as it was made from the list above.
    ExportRecord record() {
        // A student's grades stand in the order of the works, with noGrade for an empty cell, so
        // that an index means the same work in both.
        ExportRecord r;
        r.present = true;
        r.listName = "KLWI4A_.SDF";
        r.works = {{"Proefwerk H1", "12/09/23", 2}, {"Toets H2", "03/10/23", 1}};
        r.students = {{"12", "Leerling Aa", {75, 60}},
                      {"x7", "Leerling B", {55, noGrade}},
                      {"14", "Daan de Boer", {openGrade, 68}}};
        return r;
    }
};

TEST_F(ImportPlanTest, OwnExportUnchangedIsNothingToDo) {
    Table t = tableOf(exported());
    ASSERT_TRUE(isOwnExport(t));
    // The last argument is the date that a new work gets when the sheet gives none, as in
    // PointsInTheColumnsOfNewWorksOnly.
    ImportPlan plan = planOwnExport(t, nullptr, "25/12/26");
    EXPECT_TRUE(plan.problems.empty());
    EXPECT_TRUE(plan.empty());
    ASSERT_EQ(1u, plan.notes.size()); // no record: said so
    ExportRecord r = record();
    plan = planOwnExport(t, &r, "25/12/26");
    EXPECT_TRUE(plan.empty());
    EXPECT_TRUE(plan.notes.empty());
}

TEST_F(ImportPlanTest, ChangedGradesAndANewWorkAreTakenTheAveragesNot) {
    Rows rows = exported();
    rows[4][4] = "7,2";  // Leerling Aa B 6.0 -> 7.2
    rows[6][3] = "8";    // Daan A ? -> 8.0
    rows[5][4] = "?";    // Leerling B B none -> open
    // Still column 5 at this point: the insertion below moves the averages one place to the right.
    rows[4][5] = "9.99"; // an average typed over: left aside
    rows[7][3] = "1.00"; // a class average: left aside
    // A work added after B, before the averages: title, weight, date.
    for (auto& r : rows)
        r.insert(r.begin() + 5, "");
    rows[0][5] = "Praktikum";
    rows[1][5] = "3";
    rows[2][5] = "45200"; // a workbook's day: 1 October 2023
    rows[4][5] = "6,5";
    rows[6][5] = "10";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    ASSERT_EQ(1u, plan.newWorks.size());
    EXPECT_EQ("Praktikum", plan.newWorks[0].title);
    EXPECT_EQ(3, plan.newWorks[0].weight);
    // The blank in front keeps the date at the eight characters of dd/mm/yy; planLines() leaves it
    // out.
    EXPECT_EQ(" 1/10/23", plan.newWorks[0].dateText);
    std::vector<std::string> lines = planLines(plan);
    // New works come first, then the cells by student and, within a student, by work. Leerling B's
    // empty cell in C gives no line.
    std::vector<std::string> expected = {
        "C  new work: Praktikum, weight 3, date 1/10/23",
        "Leerling Aa  B  6.0 → 7.2",
        "Leerling Aa  C  - → 6.5",
        "Leerling B  B  - → ?",
        "Daan de Boer  A  ? → 8.0",
        "Daan de Boer  C  - → 10.0",
    };
    EXPECT_EQ(expected, lines);
    applyPlan(plan, "cijfers.csv");
    EXPECT_EQ(3, workCount());
    EXPECT_EQ(72, grade(1, 2));
    EXPECT_EQ(65, grade(1, 3));
    EXPECT_EQ(noGrade, grade(2, 3));
    EXPECT_EQ(openGrade, grade(2, 2));
    EXPECT_EQ(80, grade(3, 1));
    EXPECT_EQ(100, grade(3, 3));
    EXPECT_EQ("Praktikum           ", std::string(work(3).title.view()));
    EXPECT_EQ(" 1/10/23", std::string(work(3).date.view()));
    EXPECT_EQ(3, work(3).weight);
}

TEST_F(ImportPlanTest, ASheetWithoutTheExtraColumn) {
    Rows rows = exported();
    for (auto& r : rows)
        r.erase(r.begin() + 2);
    // Without Extra the works start at index 2, so work A must be recognised there and not at its
    // usual place.
    rows[4][2] = "8";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    EXPECT_EQ(std::vector<std::string>{"Leerling Aa  A  7.5 → 8.0"}, planLines(plan));
}

TEST_F(ImportPlanTest, TheSameSheetTwiceMakesNoSecondWork) {
    Rows rows = exported();
    for (auto& r : rows)
        r.push_back("");
    // This column stands after the averages and has no letter in the heading row; its title and
    // its grade make it a new work.
    rows[0][7] = "Praktikum";
    rows[4][7] = "8";
    ExportRecord r = record();
    const ExportRecord* records[] = {nullptr, &r};
    // The record knows just works A and B, so on the second import the added work C must be
    // recognised from the list, with the record as well as without it.
    for (const ExportRecord* with : records) {
        ImportPlan plan = planOwnExport(tableOf(rows), with, "25/12/26");
        ASSERT_EQ(1u, plan.newWorks.size());
        applyPlan(plan, "x");
        ASSERT_EQ(3, workCount());
        plan = planOwnExport(tableOf(rows), with, "25/12/26");
        EXPECT_TRUE(plan.problems.empty());
        EXPECT_TRUE(plan.empty());
        rows[4][7] = "9";
        plan = planOwnExport(tableOf(rows), with, "25/12/26");
        EXPECT_EQ(std::vector<std::string>{"Leerling Aa  C  8.0 → 9.0"}, planLines(plan));
        // workCount() returns a reference: setting it to 2 drops work C again, and with the 8 put
        // back the second round starts as the first did.
        rows[4][7] = "8";
        workCount() = 2;
    }
}

TEST_F(ImportPlanTest, TitlesWeightsAndDatesChangedInTheSheet) {
    Rows rows = exported();
    rows[0][3] = "Proefwerk 1";
    rows[1][4] = "2";
    // Dates are read as dd-mm-yyyy as well as yyyy-mm-dd, and the list gets dd/mm/yy.
    rows[2][4] = "10-10-2023";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    std::vector<std::string> expected = {"A  title: Proefwerk H1 → Proefwerk 1", "B  weight: 1 → 2",
                                         "B  date: 03/10/23 → 10/10/23"};
    EXPECT_EQ(expected, planLines(plan));
    applyPlan(plan, "x");
    EXPECT_EQ("Proefwerk 1         ", std::string(work(1).title.view()));
    EXPECT_EQ(2, work(2).weight);
    EXPECT_EQ("10/10/23", std::string(work(2).date.view()));
}

TEST_F(ImportPlanTest, WithTheRecordAChangeOnBothSidesIsAConflict) {
    // Three values meet in a cell: that of the export, the list and the sheet. A sheet value equal
    // to the export's leaves the list alone. One that differs is taken when the list still has the
    // export's value, and is a conflict when the list has changed to something else, as with 7.5,
    // 8.0 and 9.0 here.
    ExportRecord r = record();
    // Since the export the program changed Leerling Aa's A (7.5 -> 8.0) and
    // Daan's B (6.8 -> 7.0).
    grade(1, 1) = 80;
    grade(3, 2) = 70;
    Rows rows = exported();
    rows[4][3] = "9";   // A of Leerling Aa in the sheet too: a conflict
    rows[6][4] = "6.8"; // Daan's B as exported: the list's 7.0 stays
    rows[5][3] = "6";   // Leerling B's A, changed only in the sheet: taken
    ImportPlan plan = planOwnExport(tableOf(rows, "XLSX"), &r, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(1u, plan.conflicts());
    std::vector<std::string> expected = {
        "conflict: Leerling Aa  A  8.0 in the list, 9.0 in the spreadsheet, 7.5 at the export",
        "Leerling B  A  5.5 → 6.0"};
    EXPECT_EQ(expected, planLines(plan));
    // Without the record the sheet's 6.8 would undo the program's 7.0.
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    EXPECT_EQ(0u, plan.conflicts());
    // Leerling Aa's A 8.0 → 9.0, Leerling B's A 5.5 → 6.0 and Daan's B 7.0 → 6.8: without the
    // record, a difference from the list is a change.
    EXPECT_EQ(3u, plan.cells.size());
}

TEST_F(ImportPlanTest, WorksChangedOnBothSidesAreConflictsToo) {
    ExportRecord r = record();
    work(1).title = "Proefwerk 1         "; // the program renamed A since the export
    work(2).weight = 3;                     // and weighed B anew
    Rows rows = exported();
    rows[0][3] = "PW H1";      // A renamed in the sheet as well: a conflict
    rows[1][4] = "1";          // B's weight as exported: the list's 3 stays
    // The title, weight and date of a work are judged one by one, so the conflict over A's title
    // does not hold back its date.
    rows[2][3] = "2023-09-19"; // A's date only in the sheet: taken
    ImportPlan plan = planOwnExport(tableOf(rows, "XLSX"), &r, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    std::vector<std::string> expected = {
        "conflict: A  title: Proefwerk 1 in the list, PW H1 in the spreadsheet, Proefwerk H1 at "
        "the export",
        "A  date: 12/09/23 → 19/9/23"};
    EXPECT_EQ(expected, planLines(plan));
    EXPECT_EQ(1u, plan.conflicts());
}

TEST_F(ImportPlanTest, ACodePage437ListKeepsItsCharacterSet) {
    ASSERT_EQ(Charset::cp437, gradeList.charset);
    student(1).name = paddedWith<20>("Zo\x89", ' '); // Zoë in code page 437
    Rows rows = exported();
    rows[4][1] = "Zoë";
    for (auto& row : rows)
        row.push_back("");
    rows[0][7] = "Ruşen's toets"; // ş: not in code page 437
    rows[4][7] = "7";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    applyPlan(plan, "x");
    EXPECT_EQ(Charset::cp437, gradeList.charset);
    // The letter that code page 437 lacks becomes a plain s; the list is not moved to another
    // character set for it.
    EXPECT_EQ("Rusen's toets       ", std::string(work(3).title.view()));
    EXPECT_EQ("Zo\x89", std::string(student(1).name.view()).substr(0, 3));
}

TEST_F(ImportPlanTest, ARecordOfAnotherListIsRefused) {
    ExportRecord r = record();
    // A record names the list it was made from. The values of another list are no basis for a
    // comparison, so the import stops with a problem that gives that name.
    r.listName = "KLNE3B_.SDF";
    ImportPlan plan = planOwnExport(tableOf(exported(), "XLSX"), &r, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    EXPECT_NE(std::string::npos, plan.problems[0].find("KLNE3B_.SDF"));
}

TEST_F(ImportPlanTest, RowsAndValuesThatAreRefused) {
    // An empty problem marks a change that is accepted: the number finds the student, whatever the
    // name says. A number that the list lacks is refused even where the name fits, and the name
    // then serves as a hint in the message. Problems with a grade give line and column, those with
    // a work's weight or date the column alone.
    const struct {
        int row, column;
        const char* value;
        const char* problem;
    } cases[] = {
        {4, 3, "11", "line 5, column D: 11 is no grade from 1 to 10"},
        {4, 4, "ab", "line 5, column E: ab is no grade"},
        {5, 0, "99",
         "line 6: the number 99 is no student's of the list (the name is that of "
         "Leerling B with the number x7)"},
        {5, 1, "Piet Puk", ""}, // the number x7 still finds Leerling B
        {6, 1, "Daan", ""},     // the number still finds Daan
        {6, 0, "41",
         "line 7: the number 41 is no student's of the list (the name is that of "
         "Daan de Boer with the number 14)"},
        {1, 3, "zwaar", "column D: the weight zwaar is no whole number from 0 to 100"},
        {2, 4, "morgen", "column E: the date morgen is no date (dd-mm-yyyy)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Rows rows = exported();
        rows[c.row][c.column] = c.value;
        ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
        if (*c.problem == '\0') {
            EXPECT_TRUE(plan.problems.empty());
            continue;
        }
        ASSERT_EQ(1u, plan.problems.size());
        EXPECT_EQ(c.problem, plan.problems[0]);
    }
}

TEST_F(ImportPlanTest, ARowWithoutNumberIsMatchedByNameOrReported) {
    Rows rows = exported();
    // The number stays empty for the rest of the test, so the later variants rest on the name as
    // well.
    rows[6][0] = "";
    // A surname in front of a comma is turned round: "Boer, Daan de" is Daan de Boer, student 3.
    rows[6][1] = "Boer, Daan de";
    rows[6][4] = "7";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    ASSERT_EQ(1u, plan.cells.size());
    EXPECT_EQ(3, plan.cells[0].student);
    // A name that is one letter off is reported and not matched to the nearest.
    rows[6][1] = "Daan de Bor";
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    EXPECT_EQ("line 7: no student of the list is named Daan de Bor", plan.problems[0]);
    // The same student twice.
    rows[6][1] = "Leerling Aa";
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    EXPECT_EQ("line 7: Leerling Aa (12) is also the student of line 5: not taken twice",
              plan.problems[0]);
}

TEST_F(ImportPlanTest, ANewWorkNeedsItsTitleAndRoomInTheList) {
    Rows rows = exported();
    for (auto& r : rows)
        r.push_back("");
    // The 8 is a grade, which makes this a work's column and not one of notes that could be
    // skipped.
    rows[5][7] = "8";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    EXPECT_EQ("column H holds values but no title in the row Werk: a new work needs its title",
              plan.problems[0]);
    rows[0][7] = "Extra toets";
    // These 28 works on top of the first two fill the list to 30, so the sheet's new one would be
    // the 31st.
    for (std::uint8_t w = 3; w <= 30; ++w)
        addSampleWork("Werk", 1);
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    EXPECT_EQ("the list has 30 works; 1 more make 31, more than the 30 a list holds",
              plan.problems[0]);
}

TEST_F(ImportPlanTest, PointsInTheColumnsOfNewWorksOnly) {
    Rows rows = exported();
    for (auto& r : rows)
        r.insert(r.begin() + 5, "");
    rows[0][5] = "Toets H3";
    rows[4][5] = "31";  // 31 of 40, C 22: 7.8
    rows[5][5] = "11";  // 3.3
    rows[6][5] = "22";  // 5.5
    rows[4][4] = "7,2"; // work B stays grades: 7.2
    // Points are kept in hundredths: 4000 is 40 points, 2200 is 22. The cesuur gives 5.5, with a
    // straight line on either side: 31 points give 5.5 + 4.5 × 9 / 18 = 7.75, so 7.8, and 11
    // points give 1 + 4.5 × 11 / 22 = 3.25, so 3.3.
    ResultsOptions scale;
    scale.maxPoints = 4000;
    scale.cesuur = 2200;
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26", scale);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    // The sheet gives the new work no weight and no date, so it gets weight 1 and the date passed
    // in.
    std::vector<std::string> expected = {"C  new work: Toets H3, weight 1, date 25/12/26",
                                         "Leerling Aa  B  6.0 → 7.2", "Leerling Aa  C  - → 7.8",
                                         "Leerling B  C  - → 3.3", "Daan de Boer  C  - → 5.5"};
    EXPECT_EQ(expected, planLines(plan));
    // With the n-term: 1 + 9 * 31 / 40 = 7.975: 8.0.
    scale.cesuur = 0;
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26", scale);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    EXPECT_EQ("Leerling Aa  C  - → 8.0", planLines(plan)[2]);
    // Points above the most or below 0 are refused with their cell; without
    // --points 31 is no grade.
    rows[4][5] = "41";
    rows[6][5] = "-1";
    scale.cesuur = 2200;
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26", scale);
    EXPECT_EQ(
        (std::vector<std::string>{"line 5, column F: 41 is no number of points from 0 to 40",
                                  "line 7, column F: -1 is no number of points from 0 to 40"}),
        plan.problems);
    rows[4][5] = "31";
    rows[6][5] = "22";
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    EXPECT_EQ((std::vector<std::string>{"line 5, column F: 31 is no grade from 1 to 10",
                                        "line 6, column F: 11 is no grade from 1 to 10",
                                        "line 7, column F: 22 is no grade from 1 to 10"}),
              plan.problems);
}

TEST_F(ImportPlanTest, AColumnOfNotesIsSkippedAMixedOneRefused) {
    Rows rows = exported();
    for (auto& r : rows)
        r.push_back("");
    rows[3][7] = "Opmerking"; // headed beside the works' letters, no title in Werk
    rows[4][7] = "ziek geweest";
    // A digit inside a text does not make it a grade, so this cell is still a note.
    rows[6][7] = "let op: 7+";
    rows[4][3] = "8";
    ImportPlan plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    EXPECT_EQ(std::vector<std::string>{"Leerling Aa  A  7.5 → 8.0"}, planLines(plan));
    // Searched for and not taken by index, because a plan without a record holds a note about that
    // too.
    EXPECT_NE(plan.notes.end(), std::find(plan.notes.begin(), plan.notes.end(),
                                          "column H (Opmerking) skipped: no grades"));
    // Headed in the row Werk instead, or not at all: skipped alike.
    rows[3][7] = "";
    rows[0][7] = "Notities";
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    EXPECT_TRUE(plan.problems.empty());
    EXPECT_NE(plan.notes.end(), std::find(plan.notes.begin(), plan.notes.end(),
                                          "column H (Notities) skipped: no grades"));
    rows[0][7] = "";
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    EXPECT_NE(plan.notes.end(),
              std::find(plan.notes.begin(), plan.notes.end(), "column H skipped: no grades"));
    // A grade among the notes: the column is a work's, and its text refused.
    rows[0][7] = "Notities";
    rows[5][7] = "6,5";
    plan = planOwnExport(tableOf(rows), nullptr, "25/12/26");
    EXPECT_EQ((std::vector<std::string>{"line 5, column H: ziek geweest is no grade",
                                        "line 7, column H: let op: 7+ is no grade"}),
              plan.problems);
}

TEST_F(ImportPlanTest, KeepListTakesTheListsValueWhereBothChanged) {
    ExportRecord r = record();
    Rows rows = exported();
    rows[4][3] = "8.1";     // Leerling Aa A 7.5 -> 8.1 in the sheet...
    grade(1, 1) = 90;       // ... and 7.5 -> 9.0 in the list: a conflict
    rows[6][4] = "7";       // Daan B 6.8 -> 7.0 in the sheet only
    rows[0][4] = "Toets 2"; // the title in the sheet ...
    std::string t = "Toets twee";
    work(2).title = paddedWith<20>(t, ' '); // ... and in the list
    ImportPlan plan = planOwnExport(tableOf(rows, "XLSX"), &r, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    EXPECT_EQ(2u, plan.conflicts());
    // Changes the plan itself: the conflicts are taken out, so that applyPlan() leaves those
    // values of the list alone, and a line for each is returned. What changed in the sheet alone
    // stays in the plan.
    std::vector<std::string> kept = keepListValues(plan);
    EXPECT_EQ((std::vector<std::string>{
                  "kept the list's: B  title: Toets twee (the spreadsheet's Toets 2)",
                  "kept the list's: Leerling Aa  A  9.0 (the spreadsheet's 8.1)"}),
              kept);
    EXPECT_EQ(0u, plan.conflicts());
    EXPECT_EQ(std::vector<std::string>{"Daan de Boer  B  6.8 → 7.0"}, planLines(plan));
    applyPlan(plan, "cijfers.xlsx");
    EXPECT_EQ(90, grade(1, 1));
    EXPECT_EQ(70, grade(3, 2));
    EXPECT_EQ("Toets twee          ", std::string(work(2).title.view()));
}

// ---- results files ----

TEST_F(ImportPlanTest, ResultsWithPointsFillANewWork) {
    // The class column is weighed as well: 4A and 4a both fit the list's code 4A_, while the row
    // of 4B becomes a note and not a problem about an unknown student.
    Table t = tableOf({{"Leerling", "Klas", "Punten"},
                       {"Aa, Leerling", "4A", "31"},
                       {"daan de boer", "4a", "27,5"},
                       {"Piet Puk", "4B", "12"},
                       {"Leerling B", "4A", ""}});
    ResultsOptions o;
    o.work = "Toets H3";
    // Without a cesuur, 31 points give 1 + 9 × 31 / 40 = 7.975, so 8.0, and 27.5 points give 1 + 9
    // × 27.5 / 40 = 7.1875, so 7.2.
    o.maxPoints = 4000;
    o.weight = 2;
    o.date = " 1/12/23";
    gradeList.classCode = "4A_";
    ImportPlan plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    // Leerling B's empty cell gives no line, as a new work has no grade to clear.
    std::vector<std::string> expected = {"C  new work: Toets H3, weight 2, date 1/12/23",
                                         "Leerling Aa  C  - → 8.0", "Daan de Boer  C  - → 7.2"};
    EXPECT_EQ(expected, planLines(plan));
    ASSERT_EQ(1u, plan.notes.size()); // Piet Puk of 4B left out
    applyPlan(plan, "toets.csv");
    EXPECT_EQ(3, workCount());
    EXPECT_EQ(80, grade(1, 3));
    EXPECT_EQ(72, grade(3, 3));
}

TEST_F(ImportPlanTest, ResultsIntoAnExistingWorkByLetterOrTitle) {
    Table t = tableOf({{"Stamnummer", "Naam", "Cijfer"}, {"12", "Leerling Aa", "6.5"}});
    for (const char* work : {"b", "toets h2"}) {
        SCOPED_TRACE(work);
        ResultsOptions o;
        o.work = work;
        ImportPlan plan = planResults(t, o, "25/12/26");
        ASSERT_TRUE(plan.problems.empty());
        EXPECT_EQ(std::vector<std::string>{"Leerling Aa  B  6.0 → 6.5"}, planLines(plan));
    }
    ResultsOptions o;
    // The list has works A and B. The letter E is refused, where a title such as Toets 3 in the
    // next test starts a new work.
    o.work = "E";
    ImportPlan plan = planResults(t, o, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
}

TEST_F(ImportPlanTest, ResultsColumnsThatAreNotKnown) {
    ResultsOptions o;
    o.work = "Toets 3";
    Table t = tableOf({{"Wie", "Wat", "Waar"}, {"Leerling Aa", "7", "x"}});
    ImportPlan plan = planResults(t, o, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    // The problem has to help the user on: it quotes the headings that were found and names the
    // option that points out a column.
    EXPECT_NE(std::string::npos, plan.problems[0].find("\"Wie\"")) << plan.problems[0];
    EXPECT_NE(std::string::npos, plan.problems[0].find("--name-column")) << plan.problems[0];
    // A column is given by its heading, in capitals or not, or by its number from 1: 2 is Wat.
    o.nameColumn = "wie";
    o.gradeColumn = "2";
    plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(1u, plan.cells.size());
    // A test's own numbers for a list numbered otherwise: by name, told.
    t = tableOf({{"Student ID", "Name", "Grade"}, {"880123", "Leerling Aa", "7"}});
    // Starts afresh, because the columns chosen above would otherwise still hold for this table.
    o = ResultsOptions{};
    o.work = "Toets 3";
    plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(1u, plan.cells.size());
    // The note is for the number 880123, which the list lacks. In the program's own export such a
    // number is a problem; here the name may still find the student.
    EXPECT_EQ(1u, plan.notes.size());
}

TEST_F(ImportPlanTest, AmbiguousNamesAreNeverGuessed) {
    addSampleStudent("Jan Pieter", "15");
    addSampleStudent("Pieter Jan", "16");
    addSampleStudent("Eva Smit", "17");
    addSampleStudent("Eva Smit", "18");
    ResultsOptions o;
    o.work = "Toets 3";
    // Each order finds its own student; two of one name are not told apart
    // but by their numbers.
    Table t = tableOf(
        {{"Naam", "Cijfer"}, {"Jan Pieter", "7"}, {"Jan, Pieter", "8"}, {"Smit, Eva", "6"}});
    ImportPlan plan = planResults(t, o, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    EXPECT_EQ("line 4: the name Eva Smit is that of Eva Smit (17), Eva Smit (18): it is not "
              "known which",
              plan.problems[0]);
    // The refused row does not hold back the other two. "Jan, Pieter" has Jan as surname and so
    // finds Pieter Jan, student 5, while "Jan Pieter" finds student 4.
    ASSERT_EQ(2u, plan.cells.size());
    EXPECT_EQ(4, plan.cells[0].student);
    EXPECT_EQ(5, plan.cells[1].student);
    t = tableOf({{"Nummer", "Naam", "Cijfer"}, {"18", "Smit, Eva", "6"}});
    plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(7, plan.cells[0].student);
}

TEST_F(ImportPlanTest, ALongNameFindsTheNameTheListShortened) {
    addSampleStudent("M.-A. de Vries", "15");
    ResultsOptions o;
    o.work = "Toets 3";
    // The three parts make one name, without the middle one where it is empty.
    // Maximiliaan-Alexander then fits the initials M.-A. under which the list has the student.
    Table t = tableOf({{"Roepnaam", "Tussenvoegsel", "Achternaam", "Cijfer"},
                       {"Maximiliaan-Alexander", "de", "Vries", "7,5"},
                       {"Leerling", "", "Aa", "8"}});
    ImportPlan plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    ASSERT_EQ(2u, plan.cells.size());
    EXPECT_EQ(4, plan.cells[0].student);
    EXPECT_EQ(1, plan.cells[1].student);
    // Without a header row the columns must be named.
    t = tableOf({{"Leerling Aa", "8"}});
    plan = planResults(t, o, "25/12/26");
    ASSERT_EQ(1u, plan.problems.size());
    // With both columns given by number, the first row counts as data, so this single row yields a
    // cell.
    o.nameColumn = "1";
    o.gradeColumn = "2";
    plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    EXPECT_EQ(1u, plan.cells.size());
}

TEST_F(ImportPlanTest, TheRecordIsReadBack) {
    // The record writes grades as whole tenths, - for none and ? for open, in the order of the
    // works; weights and dates stand under their titles.
    Table t = tableOf({{recordTag, "1", "KLWI4A_.SDF", "2"},
                       {"Werk", "Proefwerk H1", "Toets H2"},
                       {"Weging", "2", "1"},
                       {"Datum", "12/ 9/23", "3/10/23"},
                       {"Leerling", "12", "Leerling Aa", "75", "60"},
                       {"Leerling", "x7", "Leerling B", "55", "-"},
                       {"Leerling", "14", "Daan de Boer", "?", "68"}},
                      "XLSX");
    ExportRecord r;
    ASSERT_TRUE(readExportRecord(t, r));
    EXPECT_TRUE(r.present);
    ASSERT_EQ(2u, r.works.size());
    EXPECT_EQ(1, r.works[1].weight);
    ASSERT_EQ(3u, r.students.size());
    EXPECT_EQ((std::vector<GradeCell>{openGrade, 68}), r.students[2].grades);
    // This is Leerling B's grade for work B, a - until now. One unreadable grade makes the whole
    // record unusable, and present must go back to false although r was filled by the successful
    // reading above.
    t.rows[5].cells[4] = "x";
    EXPECT_FALSE(readExportRecord(t, r));
    EXPECT_FALSE(r.present);
}

} // namespace

namespace {

// What the results export writes comes back as it went: an open grade
// went out empty, and an empty cell leaves it open; a grade it clears.
TEST_F(ImportPlanTest, AnEmptyResultLeavesAnOpenGradeOpen) {
    Table t = tableOf({{"Leerlingnummer", "Naam", "Cijfer"},
                       {"12", "Leerling Aa", ""},
                       {"14", "Daan de Boer", ""}});
    ResultsOptions o;
    o.work = "A";
    // The same empty cell clears Leerling Aa's 7.5 and leaves Daan's ? as it is, so one line is
    // expected.
    ImportPlan plan = planResults(t, o, "25/12/26");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
    EXPECT_EQ(std::vector<std::string>{"Leerling Aa  A  7.5 → -"}, planLines(plan));
}

} // namespace
