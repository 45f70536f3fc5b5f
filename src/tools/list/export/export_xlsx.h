#pragma once
// The class as an XLSX workbook, written with libxlsxwriter: the same rows as
// the CSV, with grades and averages as numbers, dates as dates, the head rows
// and the name columns frozen, and each average a formula over the grades and
// weights whose stored result is the program's own average, so that a grade
// changed in the spreadsheet moves its average.

#include <string>

#include "tools/list/class/class_sheet.h"

// The sheet's name: subject and class ("NE 3B"), without the characters a
// sheet name may not hold.
std::string sheetName(const ClassSheet& sheet);

// Writes the workbook to path, with the library's temporary files in the
// same folder. "" when it is written, else why not.
std::string writeXlsx(const ClassSheet& sheet, const std::string& path);
