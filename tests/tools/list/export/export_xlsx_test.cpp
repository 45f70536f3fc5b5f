/*
 * Writes the sample class to a real workbook in a temporary folder and reads it back in two ways:
 * a Python script prints cells, formulas and sheet states as lines, and the program's own table
 * reader fetches the hidden record. The fixture fills the global list, classSheet() turns it into
 * a sheet, and writeXlsx() stores that and returns an empty text on success. In the workbook rows
 * 1 to 4 are headings, 5 to 8 the students and 9 the class averages; columns D and E are the
 * works, F and G the students' averages.
 */
#include "tools/list/export/export_xlsx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gradelist/gradelist.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/import/import_plan.h"
#include "tools/list/tables/table_file.h"

namespace {

// What openpyxl, a real reader of the format, reads back (read_xlsx.py).
std::string readBack(const std::string& path) {
    // KWANTO_TEST_DATA is a string literal that joins its neighbours at compile time. The shell
    // gets the path in single quotes, so it must hold none itself; 2>&1 brings the script's error
    // messages into the text that a failed test shows.
    std::string command = "/usr/bin/python3 " KWANTO_TEST_DATA "/tools/list/read_xlsx.py '" +
                          path + "' 2>&1";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return "popen failed";
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    // pclose gives the wait status, which tells a script that failed halfway from one that had
    // less to print.
    int status = pclose(p);
    if (status != 0)
        out += "\nexit status " + std::to_string(status);
    return out;
}

// The line break is part of the search, so "sheet WI 4A" does not match a longer name; what stands
// before the line is not checked.
bool has(const std::string& text, const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
}

class Workbook : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        addReportExample();
        grade(addSampleStudent("Zo\x89 Vos", "13"), 1) = openGrade;
        grade(addSampleStudent("Eva", "14"), 2) = 45;
    }
};

TEST_F(Workbook, ReadsBackWithValuesFormulasPanesAndFormats) {
    std::string path = dir + "/cijfers.xlsx";
    ASSERT_EQ("", writeXlsx(classSheet(), path));
    std::string got = readBack(path);
    SCOPED_TRACE(got);
    // The formulas divide by the weights of those cells that hold a number. Row 8 has just 4.5
    // with weight 1: 4.5 × 1 / 1 = 4.50, rounded to 5. Row 7 has just the text ?, so its weights
    // add up to 0 and the result is an empty text. E9 is (6.0 + 4.5) / 2 = 5.25.
    for (const char* line : {
             "sheet WI 4A",
             "freeze C5",
             "A1 str 'Werk' [General]",
             "D1 str 'Proefwerk H1' [General]",
             "D2 int 2 [0]",
             "E3 datetime datetime.datetime(2023, 10, 3, 0, 0) [dd-mm-yyyy]",
             "D4 str 'A' [General]",
             "F4 str 'Gemiddelde' [General]",
             "B5 str 'Leerling Aa' [General]",
             "D5 float 7.5 [0.0]",
             "E5 int 6 [0.0]",
             "F5 formula 7 [0.00] =IF(SUMPRODUCT(ISNUMBER(D5:E5)*$D$2:$E$2)>0,"
             "ROUND(SUMPRODUCT(D5:E5,$D$2:$E$2)/SUMPRODUCT(ISNUMBER(D5:E5)*$D$2:$E$2),2),\"\")",
             "G5 formula 7 [0] =IF(SUMPRODUCT(ISNUMBER(D5:E5)*$D$2:$E$2)>0,"
             "ROUND(SUMPRODUCT(D5:E5,$D$2:$E$2)/SUMPRODUCT(ISNUMBER(D5:E5)*$D$2:$E$2),0),\"\")",
             "A6 str 'x7' [General]",
             "B7 str 'Zoë Vos' [General]",
             "D7 str '?' [General]",
             "F7 formula None [0.00] =IF(SUMPRODUCT(ISNUMBER(D7:E7)*$D$2:$E$2)>0,"
             "ROUND(SUMPRODUCT(D7:E7,$D$2:$E$2)/SUMPRODUCT(ISNUMBER(D7:E7)*$D$2:$E$2),2),\"\")",
             "E8 float 4.5 [0.0]",
             "F8 formula 4.5 [0.00] =IF(SUMPRODUCT(ISNUMBER(D8:E8)*$D$2:$E$2)>0,"
             "ROUND(SUMPRODUCT(D8:E8,$D$2:$E$2)/SUMPRODUCT(ISNUMBER(D8:E8)*$D$2:$E$2),2),\"\")",
             "G8 formula 5 [0] =IF(SUMPRODUCT(ISNUMBER(D8:E8)*$D$2:$E$2)>0,"
             "ROUND(SUMPRODUCT(D8:E8,$D$2:$E$2)/SUMPRODUCT(ISNUMBER(D8:E8)*$D$2:$E$2),0),\"\")",
             "A9 str 'Klasgemiddelde' [General]",
             "D9 formula 6.5 [0.00] =IF(AND(D$2>0,COUNT(D5:D8)>0),ROUND(AVERAGE(D5:D8),2),\"\")",
             "E9 formula 5.25 [0.00] =IF(AND(E$2>0,COUNT(E5:E8)>0),ROUND(AVERAGE(E5:E8),2),\"\")",
             "conditional D5:G9 cellIs lessThan ['5.5'] FFFF0000",
         })
        EXPECT_TRUE(has(got, line)) << line;
    // The x student has no average at all.
    EXPECT_EQ(std::string::npos, got.find("\nF6 "));
}

// A slash, bracket or colon may not stand in a sheet name and is dropped, as are the underscores;
// when nothing is left the name is Cijfers.
const struct {
    const char* subject;
    const char* classCode;
    const char* name;
} sheetNameCases[] = {
    {"NE", "3B_", "NE 3B"}, {"N/", "3[_", "N 3"}, {"__", "___", "Cijfers"}, {"WI", "4A:", "WI 4A"},
};

TEST_F(Workbook, SheetNamesHoldOnlyWhatASheetNameMay) {
    for (const auto& c : sheetNameCases) {
        SCOPED_TRACE(c.name);
        ClassSheet sheet{c.subject, c.classCode, {}, {}, {}};
        EXPECT_EQ(c.name, sheetName(sheet));
    }
}

TEST_F(Workbook, AFolderThatIsNotThereIsTold) {
    EXPECT_NE("", writeXlsx(classSheet(), dir + "/no/such/folder/x.xlsx"));
}

// The list as exported, on a hidden sheet that the import reads back
// through the table reader.
TEST_F(Workbook, RecordsTheListAsExportedOnAHiddenSheet) {
    gradeList.fileName = "KLWI4A_.SDF";
    std::string path = dir + "/cijfers.xlsx";
    ASSERT_EQ("", writeXlsx(classSheet(), path));
    std::string got = readBack(path);
    EXPECT_TRUE(has(got, "state WI 4A visible")) << got;
    EXPECT_TRUE(has(got, "state kwanto-list hidden")) << got;
    TableOptions options;
    options.sheet = recordSheetName;
    Table sheet = readTableFile(path, options);
    ASSERT_EQ("", sheet.error);
    ExportRecord record;
    ASSERT_TRUE(readExportRecord(sheet, record));
    EXPECT_EQ("KLWI4A_.SDF", record.listName);
    ASSERT_EQ(2u, record.works.size());
    EXPECT_EQ("Proefwerk H1", record.works[0].title);
    EXPECT_EQ(2, record.works[0].weight);
    EXPECT_EQ("12/09/23", record.works[0].dateText);
    ASSERT_EQ(4u, record.students.size());
    EXPECT_EQ("Zoë Vos", record.students[2].name);
    // The inner parentheses keep the commas between the braces from splitting the macro's
    // arguments. The record holds grades in tenths, as the list does.
    EXPECT_EQ((std::vector<GradeCell>{75, 60}), record.students[0].grades);
    EXPECT_EQ((std::vector<GradeCell>{55, noGrade}), record.students[1].grades);
    EXPECT_EQ((std::vector<GradeCell>{openGrade, noGrade}), record.students[2].grades);
    EXPECT_EQ((std::vector<GradeCell>{noGrade, 45}), record.students[3].grades);
    // The first sheet is still the one a reader takes without a name.
    Table first = readTableFile(path, TableOptions{});
    ASSERT_FALSE(first.rows.empty());
    EXPECT_EQ("Werk", first.rows[0].cells[0]);
}

} // namespace
