/*
 * Writes the selected rows to a single sheet, one below the other under bold heads, in the column
 * order of resultsHeads.
 */
#include "tools/list/export/results_xlsx.h"

#include <xlsxwriter.h>

#include "tools/list/lists/workbook_output.h"

std::string writeResultsXlsx(const std::vector<ResultsRow>& rows, const std::string& path) {
    lxw_workbook* book = nullptr;
    if (std::string why = startWorkbook(path, book); !why.empty())
        return why;
    lxw_worksheet* ws = workbook_add_worksheet(book, "Cijfers");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* gradeFormat = workbook_add_format(book);
    format_set_num_format(gradeFormat, "0.0");
    for (lxw_col_t col = 0; col < 3; ++col)
        worksheet_write_string(ws, 0, col, resultsHeads[col], bold);
    // Row 0 holds the heads, so the students start at 1.
    lxw_row_t row = 1;
    for (const ResultsRow& r : rows) {
        // The student number as a text: a school's number keeps its leading
        // zeros.
        worksheet_write_string(ws, row, 0, r.number.c_str(), nullptr);
        worksheet_write_string(ws, row, 1, r.name.c_str(), nullptr);
        // Without a grade, or with an open one, the cell is left unwritten. Dividing by 10.0 and
        // not by 10 keeps the decimal: 75 becomes 7.5.
        if (r.grade.kind == SheetGrade::Kind::grade)
            worksheet_write_number(ws, row, 2, r.grade.tenths / 10.0, gradeFormat);
        ++row;
    }
    worksheet_set_column(ws, 0, 0, 16, nullptr);
    worksheet_set_column(ws, 1, 1, 24, nullptr);
    return closeWorkbook(book);
}
