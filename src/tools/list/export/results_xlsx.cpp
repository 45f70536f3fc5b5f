#include "tools/list/export/results_xlsx.h"

#include <xlsxwriter.h>

#include "i18n/messages.h"

std::string writeResultsXlsx(const std::vector<ResultsRow>& rows, const std::string& path) {
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (dir.empty())
        dir = path.rfind('/') == 0 ? "/" : ".";
    lxw_workbook_options options{};
    options.tmpdir = dir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr)
        return _("libxlsxwriter cannot start the workbook");
    lxw_worksheet* ws = workbook_add_worksheet(book, "Cijfers");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* gradeFormat = workbook_add_format(book);
    format_set_num_format(gradeFormat, "0.0");
    for (lxw_col_t col = 0; col < 3; ++col)
        worksheet_write_string(ws, 0, col, resultsHeads[col], bold);
    lxw_row_t row = 1;
    for (const ResultsRow& r : rows) {
        // The student number as a text: a school's number keeps its leading
        // zeros.
        worksheet_write_string(ws, row, 0, r.number.c_str(), nullptr);
        worksheet_write_string(ws, row, 1, r.name.c_str(), nullptr);
        if (r.grade.kind == SheetGrade::Kind::grade)
            worksheet_write_number(ws, row, 2, r.grade.tenths / 10.0, gradeFormat);
        ++row;
    }
    worksheet_set_column(ws, 0, 0, 16, nullptr);
    worksheet_set_column(ws, 1, 1, 24, nullptr);
    lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        return lxw_strerror(e);
    return "";
}
