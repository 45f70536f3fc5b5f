/*
 * Turns the classes into a workbook with a sheet each, from the same overviewGrid rows that the
 * PDF draws. writeOverviewXlsx starts the book, makes the cell formats once, writes the sheets in
 * the order of the classes and closes the book. The formats and the set of used names are shared
 * by the sheets; the column widths start afresh on each. Within a sheet the grid goes before the
 * widths, as these are gathered while its cells are written.
 */
#include "tools/list/overview/overview_xlsx.h"

#include <algorithm>
#include <set>
#include <vector>
#include <xlsxwriter.h>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/lists/workbook_output.h"
#include "tools/list/overview/overview_grid.h"
#include "tools/list/overview/overview_outputs.h"
#include "tools/list/text/text_encoding.h"

namespace {

// Rows count from 0. The norm's row is kept free without a norm and row 2 stays empty, so the grid
// starts at row 3 either way.
constexpr lxw_row_t titleRow = 0, normRow = 1, firstGridRow = 3;

// A sheet's name as a workbook takes it: none of []:*?/\, at most 31
// characters, and another than the sheets' before it.
std::string uniqueSheetName(const std::string& title, std::set<std::string>& used) {
    // Apostrophes and control characters are dropped too. The cast matters where char is signed:
    // without it the bytes of a UTF-8 letter would be negative and fall out.
    std::string clean;
    for (char c : title)
        if (std::string_view("[]:*?/\\'").find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) >= 32)
            clean += c;
    // The cut at 28 leaves room for a number behind the name: " 2" up to " 99" stay within 31.
    std::string name(utf8Prefix(clean.empty() ? std::string("Klas") : clean, 28));
    std::string tried = name;
    // Two classes titled "Klas 3B" become "Klas 3B" and "Klas 3B 2".
    for (int n = 2; used.count(tried) != 0; ++n)
        tried = name + " " + std::to_string(n);
    used.insert(tried);
    return tried;
}

// The cell formats of an overview's sheets.
struct OverviewFormats {
    lxw_format *bold, *average, *whole, *red;
};

OverviewFormats addFormats(lxw_workbook* book) {
    OverviewFormats f{};
    f.bold = workbook_add_format(book);
    format_set_bold(f.bold);
    f.average = workbook_add_format(book);
    format_set_num_format(f.average, "0.00");
    f.whole = workbook_add_format(book);
    format_set_num_format(f.whole, "0");
    f.red = workbook_add_format(book);
    format_set_font_color(f.red, LXW_COLOR_RED);
    return f;
}

// The widest text of each column, in characters.
struct ColumnWidths {
    std::vector<double> chars;
    void fit(lxw_col_t col, std::string_view text) {
        if (chars.size() <= col)
            chars.resize(col + 1u, 0);
        chars[col] = std::max(chars[col], static_cast<double>(charset::charCount(text)));
    }
};

// The grid's cells from firstGridRow on: heads in bold, figures as numbers.
void writeGrid(lxw_worksheet* ws, const OverviewGrid& grid, const OverviewFormats& f,
               ColumnWidths& widths) {
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        auto row = static_cast<lxw_row_t>(firstGridRow + r);
        bool head = r < grid.headRows;
        for (std::size_t k = 0; k < grid.rows[r].size(); ++k) {
            const OverviewCell& cell = grid.rows[r][k];
            auto col = static_cast<lxw_col_t>(k);
            if (cell.number) {
                worksheet_write_number(ws, row, col, cell.value,
                                       cell.decimals == 2 ? f.average : f.whole);
                // Measured by the longest grade in its format, not by its own digits, so a
                // column's width does not depend on the grades in it.
                widths.fit(col, cell.decimals == 2 ? "10.00" : "10");
            } else if (!cell.text.empty()) {
                worksheet_write_string(ws, row, col, cell.text.c_str(), head ? f.bold : nullptr);
                // A subject's name stands over its columns; it does not widen the first.
                if (!(head && r == 0))
                    widths.fit(col, cell.text);
            }
        }
    }
}

// Averages and whole grades below 5.5 in red, as the export marks them;
// the subjects' columns and the mean.
void markInsufficient(lxw_worksheet* ws, const OverviewClass& c, const OverviewGrid& grid,
                      const OverviewFormats& f) {
    const std::size_t columns = grid.rows.empty() ? 0 : grid.rows[0].size();
    const auto firstStudent = static_cast<lxw_row_t>(firstGridRow + grid.headRows);
    const auto lastRow = static_cast<lxw_row_t>(firstGridRow + grid.rows.size() - 1);
    if (c.students.empty() || columns <= grid.fixedColumns)
        return;
    // The rule is stored in the sheet and compares the cell's value: 5.49 turns red, 5.5 does not.
    lxw_conditional_format below = {};
    below.type = LXW_CONDITIONAL_TYPE_CELL;
    below.criteria = LXW_CONDITIONAL_CRITERIA_LESS_THAN;
    below.value = 5.5;
    below.format = f.red;
    // The last cell of the first student's row with `grade` set tells where the grades end; the
    // check above has made sure there are students.
    std::size_t lastGrade = grid.fixedColumns;
    for (std::size_t k = 0; k < columns; ++k)
        if (grid.rows[grid.headRows].size() > k && grid.rows[grid.headRows][k].grade)
            lastGrade = k;
    if (!c.subjects.empty())
        worksheet_conditional_format_range(ws, firstStudent,
                                           static_cast<lxw_col_t>(grid.fixedColumns), lastRow,
                                           static_cast<lxw_col_t>(lastGrade), &below);
    // The mean is taken to stand three columns after the last grade: with that in column 9, column
    // 12 is marked. A change to the columns of overviewGrid has to be followed here.
    auto meanCol = static_cast<lxw_col_t>(lastGrade + 3);
    lxw_conditional_format mean = below;
    worksheet_conditional_format_range(ws, firstStudent, meanCol, lastRow, meanCol, &mean);
}

// One class's sheet: its title, the norm's line, the grid, the marks, the
// columns' widths and the heads frozen.
void writeClassSheet(lxw_workbook* book, const Overview& overview, const OverviewClass& c,
                     const OverviewFormats& f, std::set<std::string>& used) {
    // Texts in Dutch, as the norm's line: "gemiddelde 5,16".
    OverviewGrid grid = overviewGrid(overview, c, ',');
    lxw_worksheet* ws = workbook_add_worksheet(book, uniqueSheetName(classTitle(c), used).c_str());
    worksheet_write_string(ws, titleRow, 0, classTitle(c).c_str(), f.bold);
    if (std::string norm = normLine(overview, ','); !norm.empty())
        worksheet_write_string(ws, normRow, 0, norm.c_str(), nullptr);
    ColumnWidths widths;
    writeGrid(ws, grid, f, widths);
    markInsufficient(ws, c, grid, f);
    // "10.00" gives 5 + 2 = 7, "10" gives 4 + 2 = 6. The title and the norm never pass through
    // fit, so they do not widen the first column.
    for (lxw_col_t col = 0; col < widths.chars.size(); ++col)
        worksheet_set_column(ws, col, col, std::max(widths.chars[col], 4.0) + 2, nullptr);
    const auto firstStudent = static_cast<lxw_row_t>(firstGridRow + grid.headRows);
    // The title and the norm are frozen along with the head: with two head rows, rows 0 to 4 stay
    // in view.
    worksheet_freeze_panes(ws, firstStudent, static_cast<lxw_col_t>(grid.fixedColumns));
}

} // namespace

std::string writeOverviewXlsx(const Overview& overview, const std::string& path) {
    lxw_workbook* book = nullptr;
    if (std::string why = startWorkbook(path, book); !why.empty())
        return why;
    // The book owns its formats and frees them when it is closed, so nothing here does.
    OverviewFormats formats = addFormats(book);
    std::set<std::string> used;
    for (const OverviewClass& c : overview.classes)
        writeClassSheet(book, overview, c, formats, used);
    return closeWorkbook(book);
}
