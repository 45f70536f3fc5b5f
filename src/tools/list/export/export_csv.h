#pragma once
// The class as CSV: four rows of head (the works' titles, weights and dates,
// then the column names), one row per student (label, name, extra, the grade
// of each work, the weighted average and the whole grade), and the class
// average of each work below them.

#include <string>
#include <vector>

#include "tools/list/class/class_sheet.h"

enum class CsvStyle {
    rfc4180, // comma, decimal point, UTF-8, dates 2023-09-12
    dutch,   // semicolon, decimal comma, UTF-8 with BOM, dates 12-09-2023:
             // what a spreadsheet in a Dutch locale opens with a double click
};

// The whole file, CR LF line ends.
std::string csvText(const ClassSheet& sheet, CsvStyle style);

// The grades of one work for the school's administration: a row per student
// with the label as the student number, the name and the grade; a student
// whose label starts with a lowercase 'x' (one without an average) is left
// out, and named in `leftOut`.
struct ResultsRow {
    std::string number, name;
    SheetGrade grade;
};
std::vector<ResultsRow> resultsRows(const ClassSheet& sheet, std::size_t work,
                                    std::vector<std::string>& leftOut);

// The heads of the results file's columns.
inline constexpr const char* resultsHeads[3] = {"Leerlingnummer", "Naam", "Cijfer"};

// Those rows as the file the school's system takes in: the heads, then a row
// per student, separated by semicolons, the grade with a decimal comma, an
// open grade or none empty; UTF-8 with BOM, CR LF line ends.
std::string resultsCsvText(const std::vector<ResultsRow>& rows);
