#pragma once
// The grades of one work for the school's system as an XLSX workbook,
// written with libxlsxwriter (a heavy unit): the same heads and rows as the
// results CSV (export_csv.h), the grade a number with one decimal.

#include <string>
#include <vector>

#include "tools/list/export/export_csv.h"

// Writes the workbook to path, with the library's temporary files in the
// same folder. "" when it is written, else why not.
std::string writeResultsXlsx(const std::vector<ResultsRow>& rows, const std::string& path);
