/*
 * Writes the whole overview as text, as framed tables for the terminal or as CSV, class after
 * class. Both take their cells from overviewGrid and end a class with the same norm line, which is
 * left out when no rule is set. An overview without classes gives an empty string.
 */
#include "tools/list/overview/overview_outputs.h"

#include "tools/list/class/export_sheet.h"
#include "tools/list/overview/overview_grid.h"
#include "tools/list/text/terminal_text.h"

std::string normLine(const Overview& overview, char mark) {
    if (!overview.norm.any())
        return "";
    return "Norm: " + normText(overview.norm, mark);
}

std::string overviewTable(const Overview& overview, const TableStyle& style) {
    std::string out;
    for (const OverviewClass& c : overview.classes) {
        if (!out.empty())
            out += "\n";
        OverviewGrid grid = overviewGrid(overview, c, style.decimalMark);
        std::vector<std::vector<GridCell>> rows;
        for (const std::vector<OverviewCell>& r : grid.rows) {
            std::vector<GridCell> cells;
            for (const OverviewCell& cell : r)
                cells.push_back({cell.text, cell.number || cell.grade, cell.below});
            rows.push_back(std::move(cells));
        }
        out += terminalText(classTitle(c), style.charset) + "\n";
        out += framedGrid(rows, grid.headRows, grid.fixedColumns, style);
        out += "* onder 5,5 (afgerond onder 6)   x: geen gemiddelde\n";
        if (std::string norm = normLine(overview, style.decimalMark); !norm.empty())
            out += terminalText(norm, style.charset) + "\n";
    }
    return out;
}

std::string overviewCsv(const Overview& overview) {
    std::string out;
    for (const OverviewClass& c : overview.classes) {
        // The decimal mark is fixed to a point here, since the comma separates the fields.
        OverviewGrid grid = overviewGrid(overview, c, '.');
        out += csvField(classTitle(c), ',') + "\r\n";
        for (const std::vector<OverviewCell>& r : grid.rows) {
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (i > 0)
                    out += ',';
                // Only the text is written, so the below-pass marking is not in the CSV. The
                // separator goes along because a text can contain it, as the verdict "3
                // tekortpunten, ten hoogste 2" does.
                out += csvField(r[i].text, ',');
            }
            out += "\r\n";
        }
        if (std::string norm = normLine(overview, '.'); !norm.empty())
            out += csvField(norm, ',') + "\r\n";
        // An empty line follows each class, the last one too, unlike the terminal tables, which
        // have it only in between.
        out += "\r\n";
    }
    return out;
}
