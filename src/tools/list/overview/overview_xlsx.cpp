#include "tools/list/overview/overview_xlsx.h"

#include <algorithm>
#include <set>
#include <vector>
#include <xlsxwriter.h>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/overview/overview_grid.h"
#include "tools/list/overview/overview_outputs.h"
#include "tools/list/text/text_encoding.h"

namespace {

constexpr lxw_row_t titleRow = 0, normRow = 1, firstGridRow = 3;

// A sheet's name as a workbook takes it: none of []:*?/\, at most 31
// characters, and another than the sheets' before it.
std::string uniqueSheetName(const std::string& title, std::set<std::string>& used) {
    std::string clean;
    for (char c : title)
        if (std::string_view("[]:*?/\\'").find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) >= 32)
            clean += c;
    std::string name(utf8Prefix(clean.empty() ? std::string("Klas") : clean, 28));
    std::string tried = name;
    for (int n = 2; used.count(tried) != 0; ++n)
        tried = name + " " + std::to_string(n);
    used.insert(tried);
    return tried;
}

} // namespace

std::string writeOverviewXlsx(const Overview& overview, const std::string& path) {
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (dir.empty())
        dir = path.rfind('/') == 0 ? "/" : ".";
    lxw_workbook_options options{};
    options.tmpdir = dir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr)
        return _("libxlsxwriter cannot start the workbook");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* averageFormat = workbook_add_format(book);
    format_set_num_format(averageFormat, "0.00");
    lxw_format* wholeFormat = workbook_add_format(book);
    format_set_num_format(wholeFormat, "0");
    lxw_format* red = workbook_add_format(book);
    format_set_font_color(red, LXW_COLOR_RED);

    std::set<std::string> used;
    for (const OverviewClass& c : overview.classes) {
        // Texts in Dutch, as the norm's line: "gemiddelde 5,16".
        OverviewGrid grid = overviewGrid(overview, c, ',');
        lxw_worksheet* ws =
            workbook_add_worksheet(book, uniqueSheetName(classTitle(c), used).c_str());
        std::vector<double> widths;
        auto fit = [&](lxw_col_t col, std::string_view text) {
            if (widths.size() <= col)
                widths.resize(col + 1u, 0);
            widths[col] = std::max(widths[col], static_cast<double>(charset::charCount(text)));
        };
        worksheet_write_string(ws, titleRow, 0, classTitle(c).c_str(), bold);
        if (std::string norm = normLine(overview, ','); !norm.empty())
            worksheet_write_string(ws, normRow, 0, norm.c_str(), nullptr);
        for (std::size_t r = 0; r < grid.rows.size(); ++r) {
            auto row = static_cast<lxw_row_t>(firstGridRow + r);
            bool head = r < grid.headRows;
            for (std::size_t k = 0; k < grid.rows[r].size(); ++k) {
                const OverviewCell& cell = grid.rows[r][k];
                auto col = static_cast<lxw_col_t>(k);
                if (cell.number) {
                    worksheet_write_number(ws, row, col, cell.value,
                                           cell.decimals == 2 ? averageFormat : wholeFormat);
                    fit(col, cell.decimals == 2 ? "10.00" : "10");
                } else if (!cell.text.empty()) {
                    worksheet_write_string(ws, row, col, cell.text.c_str(), head ? bold : nullptr);
                    // A subject's name stands over its columns; it does not widen the first.
                    if (!(head && r == 0))
                        fit(col, cell.text);
                }
            }
        }
        // Averages and whole grades below 5.5 in red, as the export marks them;
        // the subjects' columns and the mean.
        const std::size_t columns = grid.rows.empty() ? 0 : grid.rows[0].size();
        const auto firstStudent = static_cast<lxw_row_t>(firstGridRow + grid.headRows);
        const auto lastRow = static_cast<lxw_row_t>(firstGridRow + grid.rows.size() - 1);
        if (!c.students.empty() && columns > grid.fixedColumns) {
            lxw_conditional_format below = {};
            below.type = LXW_CONDITIONAL_TYPE_CELL;
            below.criteria = LXW_CONDITIONAL_CRITERIA_LESS_THAN;
            below.value = 5.5;
            below.format = red;
            std::size_t lastGrade = grid.fixedColumns;
            for (std::size_t k = 0; k < columns; ++k)
                if (grid.rows[grid.headRows].size() > k && grid.rows[grid.headRows][k].grade)
                    lastGrade = k;
            if (!c.subjects.empty())
                worksheet_conditional_format_range(
                    ws, firstStudent, static_cast<lxw_col_t>(grid.fixedColumns), lastRow,
                    static_cast<lxw_col_t>(lastGrade), &below);
            auto meanCol = static_cast<lxw_col_t>(lastGrade + 3);
            lxw_conditional_format mean = below;
            worksheet_conditional_format_range(ws, firstStudent, meanCol, lastRow, meanCol, &mean);
        }
        for (lxw_col_t col = 0; col < widths.size(); ++col)
            worksheet_set_column(ws, col, col, std::max(widths[col], 4.0) + 2, nullptr);
        worksheet_freeze_panes(ws, firstStudent, static_cast<lxw_col_t>(grid.fixedColumns));
    }
    lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        return lxw_strerror(e);
    return "";
}
