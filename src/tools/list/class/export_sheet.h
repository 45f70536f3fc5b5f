#pragma once
// The sheet of an export, as the CSV and workbook exports write it and the
// import reads it back after a teacher edited it: three head rows (the
// works' titles, weights and dates), the row of column names, a row per
// student, and the class average below. Beside it, in a workbook, a hidden
// sheet records the list as it was exported.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gradelist/gradelist.h"
#include "tools/list/tables/table_file.h"

namespace exportSheet {

// Rows and columns, counted from 0.
constexpr std::size_t titleRow = 0, weightRow = 1, dateRow = 2, headRow = 3, firstStudentRow = 4;
constexpr std::size_t labelColumn = 0, nameColumn = 1, extraColumn = 2, firstWorkColumn = 3;

// The texts in the first column of the head rows, and the column names.
constexpr const char* titleHead = "Werk";
constexpr const char* weightHead = "Weging";
constexpr const char* dateHead = "Datum";
constexpr const char* numberHead = "Nummer";
constexpr const char* nameHead = "Naam";
constexpr const char* extraHead = "Extra";
constexpr const char* averageHead = "Gemiddelde";
constexpr const char* wholeHead = "Afgerond";
constexpr const char* classAverageHead = "Klasgemiddelde";

// The first cell of a student's row on the hidden record sheet.
constexpr const char* recordStudentTag = "Leerling";

} // namespace exportSheet

// The hidden sheet that records the list as exported, and its first cell.
constexpr const char* recordSheetName = "kwanto-list";
constexpr const char* recordTag = "kwanto-list export";

// The record sheet's rows and columns, counted from 0: the first row holds
// recordTag, the record's version, the list's file name and the number of
// works; a row each of the works' titles, weights and dates follows (the
// works from column 1 on, the row's name before them), then a row per
// student (exportSheet::recordStudentTag, label, name, the grades).
namespace recordSheet {
constexpr std::size_t tagRow = 0, titleRow = 1, weightRow = 2, dateRow = 3, firstStudentRow = 4;
constexpr std::size_t versionColumn = 1, listNameColumn = 2, workCountColumn = 3;
constexpr std::size_t firstWorkColumn = 1;
constexpr std::size_t labelColumn = 1, nameColumn = 2, firstGradeColumn = 3;
constexpr const char* version = "1";
} // namespace recordSheet

// The state of the list when the workbook was exported, as the export
// recorded it beside the sheet: the works' titles, weights and dates, and
// each student's number, name and grades.
struct ExportRecord {
    bool present = false;
    std::string listName; // the list's file name
    struct Work {
        std::string title, dateText; // UTF-8; the date as the list holds it, trimmed
        std::uint8_t weight = 0;
    };
    struct Student {
        std::string label, name;
        std::vector<GradeCell> grades; // one per work
    };
    std::vector<Work> works;
    std::vector<Student> students;
};

// Whether the rows are the command's own export: the head rows "Werk",
// "Weging", "Datum" and the row of column names "Nummer", "Naam".
bool isOwnExport(const Table& table);

// A field of a CSV file quoted where RFC 4180 needs it (the separator, a
// quote, a line end, blanks around it). A text that a spreadsheet would take
// for a formula (=, +, -, @ in front) gets an apostrophe in front, so that
// opening the file runs nothing.
std::string csvField(std::string_view value, char separator);
