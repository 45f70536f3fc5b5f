/*
 * Writes the class as a workbook of two sheets: a visible one with numbers, dates and formulas,
 * and a hidden one of plain texts. writeXlsx drives it: a SheetWriter fixes where the rows and
 * columns of this list fall and is passed from the heads to the students, the class row and the
 * finish. On the way it gathers the longest text of each column, which the finish turns into
 * widths, so that step comes last on the visible sheet. The hidden record is filled from the
 * ClassSheet directly and shares nothing with the writer.
 */
#include "tools/list/export/export_xlsx.h"

#include <algorithm>
#include <vector>
#include <xlsxwriter.h>

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "i18n/messages.h"
#include "tools/list/class/export_sheet.h"
#include "tools/list/lists/workbook_output.h"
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

// Both indexes count from 0, while the row in a cell name counts from 1: column 3, row 4 gives
// "D5".
std::string cell(lxw_col_t col, lxw_row_t row) {
    return spreadsheetColumnName(col) + std::to_string(row + 1);
}

// The dollar signs keep the reference fixed when a formula is copied to another row. Columns 3 to
// 5 of row 1 give "$D$2:$F$2".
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
    // The list grows as far as col needs, with 0 for columns not yet measured, and a column keeps
    // its longest text.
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
    auto text = [&](std::size_t row, std::size_t col, const std::string& value) {
        worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                               value.c_str(), nullptr);
    };
    const std::size_t works = sheet.works.size();
    text(recordSheet::tagRow, 0, recordTag);
    text(recordSheet::tagRow, recordSheet::versionColumn, recordSheet::version);
    text(recordSheet::tagRow, recordSheet::listNameColumn, std::string(gradeList.fileName.view()));
    text(recordSheet::tagRow, recordSheet::workCountColumn, std::to_string(works));
    text(recordSheet::titleRow, 0, exportSheet::titleHead);
    text(recordSheet::weightRow, 0, exportSheet::weightHead);
    text(recordSheet::dateRow, 0, exportSheet::dateHead);
    for (std::size_t k = 0; k < works; ++k) {
        text(recordSheet::titleRow, recordSheet::firstWorkColumn + k, sheet.works[k].title);
        text(recordSheet::weightRow, recordSheet::firstWorkColumn + k,
             std::to_string(sheet.works[k].weight));
        text(recordSheet::dateRow, recordSheet::firstWorkColumn + k, sheet.works[k].dateText);
    }
    for (std::size_t i = 0; i < sheet.students.size(); ++i) {
        const SheetStudent& s = sheet.students[i];
        std::size_t row = recordSheet::firstStudentRow + i;
        text(row, 0, exportSheet::recordStudentTag);
        text(row, recordSheet::labelColumn, s.label);
        text(row, recordSheet::nameColumn, s.name);
        for (std::size_t k = 0; k < works; ++k) {
            // Grades are stored in whole tenths, so 7.5 becomes "75" and no decimal mark is
            // involved. An open grade and a missing one get different signs. The student must have
            // an entry for each work, as the index is not checked.
            const SheetGrade& g = s.grades[k];
            text(row, recordSheet::firstGradeColumn + k,
                 g.kind == SheetGrade::Kind::grade  ? std::to_string(g.tenths)
                 : g.kind == SheetGrade::Kind::open ? std::string("?")
                                                    : std::string("-"));
        }
    }
    // libxlsxwriter makes the first sheet the active one, and an active sheet cannot be hidden.
    // This works because the visible sheet was added before it.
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
    // Trimmed again, because an empty part leaves the joining space behind and a dropped character
    // can bare a space at an end: "NE" with an empty class gives "NE " and then "NE".
    clean = trimmed(clean);
    if (clean.empty())
        clean = "Cijfers";
    // Excel takes at most 31 characters in a sheet name.
    return std::string(utf8Prefix(clean, 31));
}

namespace {

// The workbook owns these formats and frees them when it is closed, so the pointers must not be
// used after that.
struct Formats {
    lxw_format *bold, *grade, *average, *whole, *date, *red;
};

Formats addFormats(lxw_workbook* book) {
    Formats f{};
    f.bold = workbook_add_format(book);
    format_set_bold(f.bold);
    f.grade = workbook_add_format(book);
    format_set_num_format(f.grade, "0.0");
    f.average = workbook_add_format(book);
    format_set_num_format(f.average, "0.00");
    f.whole = workbook_add_format(book);
    format_set_num_format(f.whole, "0");
    f.date = workbook_add_format(book);
    format_set_num_format(f.date, "dd-mm-yyyy");
    f.red = workbook_add_format(book);
    format_set_font_color(f.red, LXW_COLOR_RED);
    return f;
}

// The export's sheet as it is written: where its columns and rows fall for
// this list, and how wide each column has to be.
struct SheetWriter {
    // Members are initialised in the order of their declaration, and the positions build on one
    // another, so works must stay declared before averageCol and lastStudentRow before classRow.
    // Without students lastStudentRow is one row above firstStudentRow, and the class row takes
    // the place of the first student.
    SheetWriter(lxw_worksheet* sheet, const Formats& formats, const ClassSheet& list)
        : ws(sheet), f(formats), works(static_cast<lxw_col_t>(list.works.size())),
          averageCol(firstWorkCol + works), wholeCol(averageCol + 1),
          lastStudentRow(firstStudentRow + static_cast<lxw_row_t>(list.students.size()) - 1),
          classRow(lastStudentRow + 1) {}

    lxw_worksheet* ws;
    const Formats& f;
    const lxw_col_t works, averageCol, wholeCol;
    const lxw_row_t lastStudentRow, classRow;
    Widths widths;

    // Measures the text as well as writing it. A cell written straight through the library counts
    // for the column width only with a fit call of its own.
    void text(lxw_row_t row, lxw_col_t col, const std::string& value, lxw_format* format) {
        worksheet_write_string(ws, row, col, value.c_str(), format);
        widths.fit(col, value);
    }
};

// The head rows: the names of the rows and columns, and each work's title,
// weight, date and letter.
void writeHeads(SheetWriter& w, const ClassSheet& sheet) {
    w.text(titleRow, labelCol, exportSheet::titleHead, w.f.bold);
    w.text(weightRow, labelCol, exportSheet::weightHead, w.f.bold);
    w.text(dateRow, labelCol, exportSheet::dateHead, w.f.bold);
    w.text(headRow, labelCol, exportSheet::numberHead, w.f.bold);
    w.text(headRow, nameCol, exportSheet::nameHead, w.f.bold);
    w.text(headRow, extraCol, exportSheet::extraHead, w.f.bold);
    w.text(headRow, w.averageCol, exportSheet::averageHead, w.f.bold);
    w.text(headRow, w.wholeCol, exportSheet::wholeHead, w.f.bold);
    for (lxw_col_t k = 0; k < w.works; ++k) {
        const SheetWork& work = sheet.works[k];
        lxw_col_t col = firstWorkCol + k;
        w.text(titleRow, col, work.title, nullptr);
        worksheet_write_number(w.ws, weightRow, col, work.weight, w.f.whole);
        if (work.date.year != 0) {
            lxw_datetime d = {work.date.year, work.date.month, work.date.day, 0, 0, 0};
            worksheet_write_datetime(w.ws, dateRow, col, &d, w.f.date);
            // The date is stored as a number, so there is no text to measure. The sample has the
            // length that dd-mm-yyyy shows.
            w.widths.fit(col, "00-00-0000");
        } else if (!work.dateText.empty()) {
            w.text(dateRow, col, work.dateText, nullptr);
        }
        w.text(headRow, col, sheetWorkLetter(k), w.f.bold);
    }
}

// A row per student: label, name, extra, grades, and the average and whole
// grade as formulas with the program's figures as their values. The
// program's rule: each grade counts with its work's weight; no grade, "?"
// (a text) and works of weight 0 do not count.
void writeStudents(SheetWriter& w, const ClassSheet& sheet) {
    const lxw_col_t works = w.works;
    const std::string weights =
        works > 0 ? absoluteRange(firstWorkCol, firstWorkCol + works - 1, weightRow) : "";
    for (std::size_t i = 0; i < sheet.students.size(); ++i) {
        const SheetStudent& s = sheet.students[i];
        lxw_row_t row = firstStudentRow + static_cast<lxw_row_t>(i);
        w.text(row, labelCol, s.label, nullptr);
        w.text(row, nameCol, s.name, nullptr);
        if (!s.extra.empty())
            w.text(row, extraCol, s.extra, nullptr);
        for (lxw_col_t k = 0; k < works; ++k) {
            const SheetGrade& g = s.grades[k];
            if (g.kind == SheetGrade::Kind::grade) {
                worksheet_write_number(w.ws, row, firstWorkCol + k, g.tenths / 10.0, w.f.grade);
                w.widths.fit(firstWorkCol + k, "10.0");
            } else if (g.kind == SheetGrade::Kind::open) {
                w.text(row, firstWorkCol + k, "?", nullptr);
            }
        }
        // The grades are already written here, so a student who is not averaged keeps them and
        // lacks only the formulas. Without works there is no range for a formula to name.
        if (!s.averaged || works == 0)
            continue;
        std::string grades = cell(firstWorkCol, row) + ":" + cell(firstWorkCol + works - 1, row);
        // Adds up the weights of the cells that hold a number. Grades 6.0, "?" and 8.0 with
        // weights 1, 2 and 3 give 1 + 3 = 4. The SUMPRODUCT of the next line takes the text as 0,
        // so the exact average is (6 + 24) / 4 = 7.5, shown as 7.50 and 8.
        std::string counted = "SUMPRODUCT(ISNUMBER(" + grades + ")*" + weights + ")";
        std::string exact = "SUMPRODUCT(" + grades + "," + weights + ")/" + counted;
        std::string average = "=IF(" + counted + ">0,ROUND(" + exact + ",2),\"\")";
        // Rounded from the exact figure and not from the two decimals: 5.496 gives an average of
        // 5.50 but a whole grade of 5.
        std::string whole = "=IF(" + counted + ">0,ROUND(" + exact + ",0),\"\")";
        // The stored result is what a program shows that does not recalculate. Negative hundredths
        // mean no average, and the empty text then agrees with what the formula gives when nothing
        // counts.
        if (s.average.hundredths >= 0) {
            worksheet_write_formula_num(w.ws, row, w.averageCol, average.c_str(), w.f.average,
                                        s.average.hundredths / 100.0);
            worksheet_write_formula_num(w.ws, row, w.wholeCol, whole.c_str(), w.f.whole,
                                        s.average.whole);
        } else {
            worksheet_write_formula_str(w.ws, row, w.averageCol, average.c_str(), w.f.average, "");
            worksheet_write_formula_str(w.ws, row, w.wholeCol, whole.c_str(), w.f.whole, "");
        }
    }
}

// The class average of each work below the students, as a formula.
void writeClassRow(SheetWriter& w, const ClassSheet& sheet) {
    w.text(w.classRow, labelCol, exportSheet::classAverageHead, w.f.bold);
    // Without students there is no range to average, so only the head of the row is written.
    for (lxw_col_t k = 0; k < w.works && !sheet.students.empty(); ++k) {
        lxw_col_t col = firstWorkCol + k;
        std::string grades = cell(col, firstStudentRow) + ":" + cell(col, w.lastStudentRow);
        std::string weight = spreadsheetColumnName(col) + "$" + std::to_string(weightRow + 1);
        // COUNT guards AVERAGE, which gives a division error over a range without numbers. A work
        // of weight 0 gets an empty text here too.
        std::string formula = "=IF(AND(" + weight + ">0,COUNT(" + grades + ")>0),ROUND(AVERAGE(" +
                              grades + "),2),\"\")";
        if (sheet.works[k].classAverage >= 0)
            worksheet_write_formula_num(w.ws, w.classRow, col, formula.c_str(), w.f.average,
                                        sheet.works[k].classAverage / 100.0);
        else
            worksheet_write_formula_str(w.ws, w.classRow, col, formula.c_str(), w.f.average, "");
    }
}

// Grades and averages below 5.5 in red, also after a change in the sheet;
// the columns as wide as their texts; the head and the names kept in view.
void finishSheet(SheetWriter& w, const ClassSheet& sheet) {
    // The range runs on through the average, the whole grade and the class row. In Excel a text
    // ranks above any number, so "?" and an empty formula result do not turn red.
    if (!sheet.students.empty()) {
        lxw_conditional_format below = {};
        below.type = LXW_CONDITIONAL_TYPE_CELL;
        below.criteria = LXW_CONDITIONAL_CRITERIA_LESS_THAN;
        below.value = 5.5;
        below.format = w.f.red;
        worksheet_conditional_format_range(w.ws, firstStudentRow, firstWorkCol, w.classRow,
                                           w.wholeCol, &below);
    }
    w.widths.fit(w.averageCol, "10.00");
    // At least 3 characters, and 2 more as margin: a column of single letters becomes 5 wide, one
    // of 12 characters 14.
    for (lxw_col_t col = 0; col < w.widths.chars.size(); ++col)
        worksheet_set_column(w.ws, col, col, std::max(w.widths.chars[col], 3.0) + 2, nullptr);
    // extraCol is the first column that scrolls, so label and name stay in view.
    worksheet_freeze_panes(w.ws, firstStudentRow, extraCol);
}

} // namespace

std::string writeXlsx(const ClassSheet& sheet, const std::string& path) {
    lxw_workbook* book = nullptr;
    if (std::string why = startWorkbook(path, book); !why.empty())
        return why;
    std::string name = sheetName(sheet);
    lxw_worksheet* ws = workbook_add_worksheet(book, name.c_str());
    Formats formats = addFormats(book);
    SheetWriter w(ws, formats, sheet);
    writeHeads(w, sheet);
    writeStudents(w, sheet);
    writeClassRow(w, sheet);
    finishSheet(w, sheet);

    writeRecord(book, sheet);

    return closeWorkbook(book);
}
