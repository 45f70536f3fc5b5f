#pragma once
// The rows of one sheet of an .xlsx workbook (Office Open XML), read with
// libzip and expat: the only unit that calls them, so that a command that
// reads no workbook never needs them at its start. Bytes in, rows out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/list/tables/table_file.h"

struct XlsxSheet {
    // Rows that hold a cell, in sheet order, each with its row number as its
    // line: the cells in UTF-8 as the workbook holds them, a number as its
    // shortest text ("123" for 123.0, "7.5"), a whole number as its digits.
    std::vector<TableRow> rows;
    std::vector<std::string> sheets; // the workbook's sheets, in its order
    std::string name;                // the sheet read
    std::vector<OddCell> odd;        // cells that hold no value (table_file.h), by row and column
    bool stopped = false;            // maxRows was reached before the end
    bool noWorkbook = false;         // a ZIP, but no workbook in it (error says what it is)
    std::string error;               // "" when the sheet was read
};

// The sheet named `sheet` (the first visible one when empty) of the workbook
// in `bytes`. No part of the workbook may unpack to more than maxPartBytes,
// and no cell may hold more than maxCellBytes: a workbook that does is an
// error, so that a small file cannot unpack into gigabytes. Nor may its
// elements nest deeper, its tags be longer, or its texts and cells be more
// than a roster of a whole school has: what the reader holds stays some tens
// of megabytes whatever the workbook.
XlsxSheet readXlsx(std::string_view bytes, const std::string& sheet, std::size_t maxRows,
                   std::size_t maxPartBytes, std::size_t maxCellBytes);

// True where readXlsx is linked in; false in the small kwanto-list, whose
// stand-in hands the command off to the full one (hand_off.h).
bool xlsxReaderLinked();
