#pragma once
// The class as CSV: four rows of head (the works' titles, weights and dates,
// then the column names), one row per student (label, name, extra, the grade
// of each work, the weighted average and the whole grade), and the class
// average of each work below them.

#include <string>

#include "tools/list/class/class_sheet.h"

enum class CsvStyle {
    rfc4180, // comma, decimal point, UTF-8, dates 2023-09-12
    dutch,   // semicolon, decimal comma, UTF-8 with BOM, dates 12-09-2023:
             // what a spreadsheet in a Dutch locale opens with a double click
};

// The whole file, CR LF line ends.
std::string csvText(const ClassSheet& sheet, CsvStyle style);
