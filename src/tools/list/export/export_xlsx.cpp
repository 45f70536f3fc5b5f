#include "tools/list/export/export_xlsx.h"

#include <algorithm>
#include <vector>
#include <xlsxwriter.h>

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "i18n/messages.h"
#include "tools/list/class/export_sheet.h"
#include "tools/list/text/text_encoding.h"

namespace {

// The sheet's rows and columns (export_sheet.h) as libxlsxwriter counts them.
constexpr auto titleRow = static_cast<lxw_row_t>(exportSheet::titleRow);
constexpr auto weightRow = static_cast<lxw_row_t>(exportSheet::weightRow);
constexpr auto dateRow = static_cast<lxw_row_t>(exportSheet::dateRow);
constexpr auto headRow = static_cast<lxw_row_t>(exportSheet::headRow);
constexpr auto firstStudentRow = static_cast<lxw_row_t>(exportSheet::firstStudentRow);
constexpr auto labelCol = static_cast<lxw_col_t>(exportSheet::labelColumn);
constexpr auto nameCol = static_cast<lxw_col_t>(exportSheet::nameColumn);
constexpr auto extraCol = static_cast<lxw_col_t>(exportSheet::extraColumn);
constexpr auto firstWorkCol = static_cast<lxw_col_t>(exportSheet::firstWorkColumn);

std::string cell(lxw_col_t col, lxw_row_t row) {
    return spreadsheetColumnName(col) + std::to_string(row + 1);
}

std::string absoluteRange(lxw_col_t first, lxw_col_t last, lxw_row_t row) {
    std::string r = std::to_string(row + 1);
    std::string range(1, '$');
    range += spreadsheetColumnName(first);
    range += '$';
    range += r;
    range += ":$";
    range += spreadsheetColumnName(last);
    range += '$';
    range += r;
    return range;
}

struct Widths {
    std::vector<double> chars;
    void fit(lxw_col_t col, std::string_view text) {
        if (chars.size() <= col)
            chars.resize(col + 1u, 0);
        chars[col] = std::max(chars[col], static_cast<double>(charset::charCount(text)));
    }
};

// The list as it is exported, on a hidden sheet of texts, so that an
// import of the edited workbook can tell a change made in the spreadsheet
// from one made in the list since (tools/list/import/import_plan.h reads it).
void writeRecord(lxw_workbook* book, const ClassSheet& sheet) {
    lxw_worksheet* ws = workbook_add_worksheet(book, recordSheetName);
    auto text = [&](lxw_row_t row, lxw_col_t col, const std::string& value) {
        worksheet_write_string(ws, row, col, value.c_str(), nullptr);
    };
    const auto works = static_cast<lxw_col_t>(sheet.works.size());
    text(0, 0, recordTag);
    text(0, 1, "1");
    text(0, 2, std::string(gradeList.fileName.view()));
    text(0, 3, std::to_string(works));
    text(1, 0, exportSheet::titleHead);
    text(2, 0, exportSheet::weightHead);
    text(3, 0, exportSheet::dateHead);
    for (lxw_col_t k = 0; k < works; ++k) {
        text(1, 1 + k, sheet.works[k].title);
        text(2, 1 + k, std::to_string(sheet.works[k].weight));
        text(3, 1 + k, sheet.works[k].dateText);
    }
    for (std::size_t i = 0; i < sheet.students.size(); ++i) {
        const SheetStudent& s = sheet.students[i];
        auto row = static_cast<lxw_row_t>(4 + i);
        text(row, 0, exportSheet::recordStudentTag);
        text(row, 1, s.label);
        text(row, 2, s.name);
        for (lxw_col_t k = 0; k < works; ++k) {
            const SheetGrade& g = s.grades[k];
            text(row, 3 + k,
                 g.kind == SheetGrade::Kind::grade  ? std::to_string(g.tenths)
                 : g.kind == SheetGrade::Kind::open ? std::string("?")
                                                    : std::string("-"));
        }
    }
    worksheet_hide(ws);
}

} // namespace

std::string sheetName(const ClassSheet& sheet) {
    auto trimmed = [](std::string text) {
        while (!text.empty() && (text.back() == '_' || text.back() == ' '))
            text.pop_back();
        while (!text.empty() && (text.front() == '_' || text.front() == ' '))
            text.erase(text.begin());
        return text;
    };
    std::string name = trimmed(sheet.subject) + " " + trimmed(sheet.classCode);
    std::string clean;
    for (char c : name)
        if (std::string_view("[]:*?/\\'").find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) >= 32)
            clean += c;
    clean = trimmed(clean);
    if (clean.empty())
        clean = "Cijfers";
    return std::string(utf8Prefix(clean, 31));
}

std::string writeXlsx(const ClassSheet& sheet, const std::string& path) {
    // The library's own temporary files go to the folder of the workbook,
    // not to the system's temporary folder.
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (dir.empty())
        dir = path.rfind('/') == 0 ? "/" : ".";
    lxw_workbook_options options{};
    options.tmpdir = dir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr)
        return _("libxlsxwriter cannot start the workbook");
    std::string name = sheetName(sheet);
    lxw_worksheet* ws = workbook_add_worksheet(book, name.c_str());

    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* gradeFormat = workbook_add_format(book);
    format_set_num_format(gradeFormat, "0.0");
    lxw_format* averageFormat = workbook_add_format(book);
    format_set_num_format(averageFormat, "0.00");
    lxw_format* wholeFormat = workbook_add_format(book);
    format_set_num_format(wholeFormat, "0");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd-mm-yyyy");
    lxw_format* red = workbook_add_format(book);
    format_set_font_color(red, LXW_COLOR_RED);

    const auto works = static_cast<lxw_col_t>(sheet.works.size());
    const lxw_col_t averageCol = firstWorkCol + works, wholeCol = averageCol + 1;
    const lxw_row_t lastStudentRow =
        firstStudentRow + static_cast<lxw_row_t>(sheet.students.size()) - 1;
    const lxw_row_t classRow = lastStudentRow + 1;
    Widths widths;
    auto text = [&](lxw_row_t row, lxw_col_t col, const std::string& value, lxw_format* f) {
        worksheet_write_string(ws, row, col, value.c_str(), f);
        widths.fit(col, value);
    };

    text(titleRow, labelCol, exportSheet::titleHead, bold);
    text(weightRow, labelCol, exportSheet::weightHead, bold);
    text(dateRow, labelCol, exportSheet::dateHead, bold);
    text(headRow, labelCol, exportSheet::numberHead, bold);
    text(headRow, nameCol, exportSheet::nameHead, bold);
    text(headRow, extraCol, exportSheet::extraHead, bold);
    text(headRow, averageCol, exportSheet::averageHead, bold);
    text(headRow, wholeCol, exportSheet::wholeHead, bold);
    for (lxw_col_t k = 0; k < works; ++k) {
        const SheetWork& w = sheet.works[k];
        lxw_col_t col = firstWorkCol + k;
        text(titleRow, col, w.title, nullptr);
        worksheet_write_number(ws, weightRow, col, w.weight, wholeFormat);
        if (w.date.year != 0) {
            lxw_datetime d = {w.date.year, w.date.month, w.date.day, 0, 0, 0};
            worksheet_write_datetime(ws, dateRow, col, &d, dateFormat);
            widths.fit(col, "00-00-0000");
        } else if (!w.dateText.empty()) {
            text(dateRow, col, w.dateText, nullptr);
        }
        text(headRow, col, sheetWorkLetter(k), bold);
    }

    // The program's rule: each grade counts with its work's weight; no
    // grade, "?" (a text) and works of weight 0 do not count.
    const std::string weights =
        works > 0 ? absoluteRange(firstWorkCol, firstWorkCol + works - 1, weightRow) : "";
    for (std::size_t i = 0; i < sheet.students.size(); ++i) {
        const SheetStudent& s = sheet.students[i];
        lxw_row_t row = firstStudentRow + static_cast<lxw_row_t>(i);
        text(row, labelCol, s.label, nullptr);
        text(row, nameCol, s.name, nullptr);
        if (!s.extra.empty())
            text(row, extraCol, s.extra, nullptr);
        for (lxw_col_t k = 0; k < works; ++k) {
            const SheetGrade& g = s.grades[k];
            if (g.kind == SheetGrade::Kind::grade) {
                worksheet_write_number(ws, row, firstWorkCol + k, g.tenths / 10.0, gradeFormat);
                widths.fit(firstWorkCol + k, "10.0");
            } else if (g.kind == SheetGrade::Kind::open) {
                text(row, firstWorkCol + k, "?", nullptr);
            }
        }
        if (!s.averaged || works == 0)
            continue;
        std::string grades = cell(firstWorkCol, row) + ":" + cell(firstWorkCol + works - 1, row);
        std::string counted = "SUMPRODUCT(ISNUMBER(" + grades + ")*" + weights + ")";
        std::string exact = "SUMPRODUCT(" + grades + "," + weights + ")/" + counted;
        std::string average = "=IF(" + counted + ">0,ROUND(" + exact + ",2),\"\")";
        std::string whole = "=IF(" + counted + ">0,ROUND(" + exact + ",0),\"\")";
        if (s.average.hundredths >= 0) {
            worksheet_write_formula_num(ws, row, averageCol, average.c_str(), averageFormat,
                                        s.average.hundredths / 100.0);
            worksheet_write_formula_num(ws, row, wholeCol, whole.c_str(), wholeFormat,
                                        s.average.whole);
        } else {
            worksheet_write_formula_str(ws, row, averageCol, average.c_str(), averageFormat, "");
            worksheet_write_formula_str(ws, row, wholeCol, whole.c_str(), wholeFormat, "");
        }
    }

    text(classRow, labelCol, exportSheet::classAverageHead, bold);
    for (lxw_col_t k = 0; k < works && !sheet.students.empty(); ++k) {
        lxw_col_t col = firstWorkCol + k;
        std::string grades = cell(col, firstStudentRow) + ":" + cell(col, lastStudentRow);
        std::string weight = spreadsheetColumnName(col) + "$" + std::to_string(weightRow + 1);
        std::string formula = "=IF(AND(" + weight + ">0,COUNT(" + grades + ")>0),ROUND(AVERAGE(" +
                              grades + "),2),\"\")";
        if (sheet.works[k].classAverage >= 0)
            worksheet_write_formula_num(ws, classRow, col, formula.c_str(), averageFormat,
                                        sheet.works[k].classAverage / 100.0);
        else
            worksheet_write_formula_str(ws, classRow, col, formula.c_str(), averageFormat, "");
    }

    // Grades and averages below 5.5 in red, also after a change in the sheet.
    if (!sheet.students.empty()) {
        lxw_conditional_format below = {};
        below.type = LXW_CONDITIONAL_TYPE_CELL;
        below.criteria = LXW_CONDITIONAL_CRITERIA_LESS_THAN;
        below.value = 5.5;
        below.format = red;
        worksheet_conditional_format_range(ws, firstStudentRow, firstWorkCol, classRow, wholeCol,
                                           &below);
    }

    widths.fit(averageCol, "10.00");
    for (lxw_col_t col = 0; col < widths.chars.size(); ++col)
        worksheet_set_column(ws, col, col, std::max(widths.chars[col], 3.0) + 2, nullptr);
    worksheet_freeze_panes(ws, firstStudentRow, extraCol);

    writeRecord(book, sheet);

    lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        return lxw_strerror(e);
    return "";
}
