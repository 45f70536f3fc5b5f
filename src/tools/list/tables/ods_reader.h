#pragma once
// The rows of one sheet of an OpenDocument spreadsheet (.ods), read with
// libzip and expat as a workbook is (xlsx_reader.h), into the same rows:
// a cell as its text, a number as its shortest text, a date as 2023-09-12.
// A heavy unit: the small kwanto-list has a stand-in that hands the command
// off to the full one (hand_off.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/list/tables/xlsx_reader.h"

// The sheet named `sheet` (case aside; the first visible one when empty) of
// the spreadsheet in `bytes`. A ZIP that is no OpenDocument spreadsheet
// comes back with noWorkbook set and nothing read. No part may unpack to more
// than maxPartBytes and no cell hold more than maxCellBytes; rows and cells
// that the file repeats (table:number-rows-repeated, -columns-repeated) are
// counted, not spelled out, where they are empty, and held within the same
// bounds of columns and cells as a workbook's where they are not, so that a
// small file cannot unpack into gigabytes.
XlsxSheet readOds(std::string_view bytes, const std::string& sheet, std::size_t maxRows,
                  std::size_t maxPartBytes, std::size_t maxCellBytes);
