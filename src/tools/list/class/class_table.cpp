#include "tools/list/class/class_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/charset.h"
#include "tools/list/text/terminal_text.h"
#include "tools/list/text/text_encoding.h"

namespace {

struct Cell {
    std::string text;
    bool right = false; // numbers are aligned on the right
    bool below = false; // below 5.5: marked
    std::size_t width = 0; // the columns it takes, its mark included (Table::measure)
};

struct Frame {
    const char *vertical, *horizontal, *cross, *topLeft, *topCross, *topRight, *midLeft,
        *midRight, *bottomLeft, *bottomCross, *bottomRight;
};
constexpr Frame boxFrame = {"│", "─", "┼", "┌", "┬", "┐", "├", "┤", "└", "┴", "┘"};
constexpr Frame asciiFrame = {"|", "-", "+", "+", "+", "+", "+", "+", "+", "+", "+"};

// The table is written straight into one string: a class of 40 with 30 works
// is some 80 KB of cells and frame, and a string for each piece of it would
// cost the command more than all the rest of its work. The string grows as
// strings do; a row is written in place into room that is known to hold it.
class Table {
  public:
    explicit Table(const TableStyle& s)
        : style(s), frame(s.boxDrawing ? boxFrame : asciiFrame), unicode(s.charset == "UTF-8") {}

    // A text of the list as the terminal is to show it.
    std::string shown(const std::string& text) const {
        return terminalText(text, style.charset);
    }
    std::size_t width(std::string_view text) const {
        return unicode ? charset::charCount(text) : text.size();
    }
    // The first n columns of a text, with a cut mark when it is longer.
    std::string cut(const std::string& text, std::size_t n) const {
        if (width(text) <= n)
            return text;
        std::string head = unicode ? std::string(utf8Prefix(text, n - 1)) : text.substr(0, n - 1);
        return head + (style.boxDrawing ? "…" : "~");
    }
    // A cell with its width known, measured once for every block it is in.
    void measure(Cell& c) const { c.width = width(c.text) + (c.below ? 1 : 0); }

    void rule(std::string& out, const std::vector<std::size_t>& widths, const char* left,
              const char* mid, const char* right) const {
        const std::string_view bar = frame.horizontal;
        out += left;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            // The line over a cell, from a run of it made once.
            while (bars.size() < (widths[i] + 2) * bar.size())
                bars += bar;
            out.append(bars, 0, (widths[i] + 2) * bar.size());
            out += i + 1 < widths.size() ? mid : right;
        }
        out += '\n';
    }

    // The cells of the given columns of a row, written in place into room
    // for `most` bytes that is filled with blanks first: the padding is then
    // only stepped over.
    void row(std::string& out, const std::vector<std::size_t>& columns,
             const std::vector<std::size_t>& widths, const Cell* cells, std::size_t most) const {
        const std::string_view bar = frame.vertical;
        constexpr std::string_view red = "\x1b[31m", plain = "\x1b[0m";
        std::size_t at = out.size();
        out.append(most, ' ');
        char* p = out.data() + at;
        auto put = [&p](std::string_view text) {
            std::memcpy(p, text.data(), text.size());
            p += text.size();
        };
        put(bar);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Cell& c = cells[columns[i]];
            std::size_t pad = widths[i] > c.width ? widths[i] - c.width : 0;
            bool colour = c.below && style.colour;
            ++p; // the blank in front
            if (c.right)
                p += pad;
            if (colour)
                put(red);
            put(c.text);
            if (c.below)
                *p++ = '*';
            if (colour)
                put(plain);
            if (!c.right)
                p += pad;
            ++p; // the blank after it
            put(bar);
        }
        *p++ = '\n';
        out.resize(static_cast<std::size_t>(p - out.data()));
    }

    const TableStyle& style;
    const Frame& frame;
    const bool unicode; // the terminal takes UTF-8: a character's bytes take one column
    mutable std::string bars; // the frame's horizontal line, as long as the widest cell has needed
};

Cell numberCell(std::string text, bool below = false) {
    return {std::move(text), true, below};
}

// Every cell of the table in one grid, a row after the other. The columns:
// label, name, a column per work, then average, whole grade and the number
// of grades below 5.5. The rows: four of the head, one per student, two of
// the foot.
struct Grid {
    Grid(const Table& table, std::size_t workCount, std::size_t studentCount)
        : t(table), works(workCount), columns(workCount + 5), footRow(bodyRow + studentCount),
          rows(footRow + 2), averageColumn(2 + workCount), wholeColumn(3 + workCount),
          belowColumn(4 + workCount), cells(rows * columns), widths(columns), surplus(columns) {}

    const Table& t;
    const std::size_t works, columns;
    static constexpr std::size_t bodyRow = 4;
    const std::size_t footRow, rows;
    const std::size_t averageColumn, wholeColumn, belowColumn;
    std::vector<Cell> cells;
    std::vector<std::size_t> widths;
    // The most bytes that a cell's text takes beyond its columns (letters of
    // several bytes in UTF-8).
    std::vector<std::size_t> surplus;

    Cell& at(std::size_t row, std::size_t column) { return cells[row * columns + column]; }
    const Cell* line(std::size_t row) const { return &cells[row * columns]; }
    void put(std::size_t row, std::size_t column, Cell cell) {
        t.measure(cell);
        widths[column] = std::max(widths[column], cell.width);
        surplus[column] =
            std::max(surplus[column], cell.text.size() + (cell.below ? 1 : 0) - cell.width);
        at(row, column) = std::move(cell);
    }
    // The columns a cell takes with its blanks and its frame.
    std::size_t span(std::size_t column) const { return widths[column] + 3; }
};

// The head's names and the foot's, and the least widths of the columns that
// are not works.
void putHeads(Grid& g) {
    g.widths[0] = 2;
    g.widths[1] = 4;
    g.widths[g.averageColumn] = 5;
    g.widths[g.wholeColumn] = 4;
    g.widths[g.belowColumn] = 4;
    g.put(0, 0, {"Nr"});
    const char* const nameHead[] = {"Naam", "Werk", "Weging", "Datum"};
    for (std::size_t r = 0; r < 4; ++r)
        g.put(r, 1, {nameHead[r]});
    g.put(g.footRow, 1, {"Klasgemiddelde"});
    g.put(g.footRow + 1, 1, {"Onder 5,5"});
    g.put(0, g.averageColumn, numberCell("Gem."));
    g.put(0, g.wholeColumn, numberCell("Afr."));
    g.put(0, g.belowColumn, numberCell("<5,5"));
}

// A row per student: label, name, grades, averages and how many are below
// 5.5; the foot counts those of the whole class.
void putStudents(Grid& g, const ClassSheet& sheet, const TableStyle& style) {
    std::size_t allBelow = 0;
    for (std::size_t i = 0; i < sheet.students.size(); ++i) {
        const SheetStudent& s = sheet.students[i];
        const std::size_t row = Grid::bodyRow + i;
        g.put(row, 0, {g.t.shown(s.label)});
        g.put(row, 1, {g.t.shown(s.name)});
        for (std::size_t k = 0; k < g.works; ++k) {
            const SheetGrade& grade = s.grades[k];
            if (grade.kind == SheetGrade::Kind::grade)
                g.put(row, 2 + k,
                      numberCell(tenthsText(grade.tenths, style.decimalMark),
                                 isBelowPass(grade.tenths)));
            else if (grade.kind == SheetGrade::Kind::open)
                g.put(row, 2 + k, numberCell("?"));
            else
                g.at(row, 2 + k).right = true;
        }
        int h = s.averaged ? s.average.hundredths : -1;
        g.put(row, g.averageColumn,
              numberCell(s.averaged ? hundredthsText(h, style.decimalMark) : "x",
                         averageBelowPass(h)));
        int whole = s.averaged ? s.average.whole : -1;
        g.put(row, g.wholeColumn,
              numberCell(whole >= 0 ? std::to_string(whole) : (s.averaged ? "" : "x"),
                         wholeBelowPass(whole)));
        g.put(row, g.belowColumn, numberCell(std::to_string(s.below)));
        allBelow += s.below;
    }
    g.put(g.footRow + 1, g.belowColumn, numberCell(std::to_string(allBelow)));
}

// A column per work: letter, title, weight and date in the head, the class
// average and how many are below 5.5 in the foot.
void putWorks(Grid& g, const ClassSheet& sheet, const TableStyle& style) {
    for (std::size_t k = 0; k < g.works; ++k) {
        const SheetWork& w = sheet.works[k];
        const std::size_t column = 2 + k;
        // A work's column is as wide as its title, within 5 to 10; wider
        // where its cells need it.
        std::size_t colWidth = std::clamp<std::size_t>(g.t.width(g.t.shown(w.title)), 5, 10);
        g.widths[column] = std::max(g.widths[column], colWidth);
        std::string day = w.dateText.substr(0, std::min<std::size_t>(5, w.dateText.size()));
        g.put(0, column, numberCell(sheetWorkLetter(k)));
        g.put(1, column, {g.t.cut(g.t.shown(w.title), colWidth)});
        g.put(2, column, numberCell(w.weight == 0 ? "0" : std::to_string(w.weight)));
        g.put(3, column, numberCell(g.t.shown(day)));
        g.put(g.footRow, column,
              numberCell(hundredthsText(w.classAverage, style.decimalMark),
                         averageBelowPass(w.classAverage)));
        g.put(g.footRow + 1, column, numberCell(std::to_string(w.below)));
    }
}

// Blocks of works that fit the terminal, each with label and name; the
// last one also with the three summary columns.
std::vector<std::vector<std::size_t>> blocks(const Grid& g, std::size_t width) {
    const std::size_t fixed = 1 + g.span(0) + g.span(1);
    const std::size_t summary =
        g.span(g.averageColumn) + g.span(g.wholeColumn) + g.span(g.belowColumn);
    std::vector<std::vector<std::size_t>> parts;
    std::vector<std::size_t> block = {0, 1};
    std::size_t used = fixed;
    for (std::size_t k = 0; k < g.works; ++k) {
        std::size_t col = 2 + k;
        if (block.size() > 2 && used + g.span(col) > width) {
            parts.push_back(block);
            block = {0, 1};
            used = fixed;
        }
        block.push_back(col);
        used += g.span(col);
    }
    if (block.size() > 2 && used + summary > width) {
        parts.push_back(block);
        block = {0, 1};
    }
    for (std::size_t col = g.averageColumn; col <= g.belowColumn; ++col)
        block.push_back(col);
    parts.push_back(block);
    return parts;
}

// One block in its frame: the head, the students and the foot, each
// closed by a rule.
void render(const Grid& g, const std::vector<std::size_t>& part, const TableStyle& style,
            std::string& out) {
    std::vector<std::size_t> w;
    // The most bytes of one of the block's lines: every cell its columns,
    // the bytes of its letters beyond them, two blanks, its frame (up to
    // three bytes) and its colour.
    const std::size_t colour = style.colour ? 9 : 0;
    std::size_t lineBytes = 4;
    for (std::size_t c : part) {
        w.push_back(g.widths[c]);
        lineBytes += g.widths[c] + g.surplus[c] + 5 + colour;
    }
    auto rowsOf = [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r)
            g.t.row(out, part, w, g.line(r), lineBytes);
    };
    const Frame& f = g.t.frame;
    g.t.rule(out, w, f.topLeft, f.topCross, f.topRight);
    rowsOf(0, Grid::bodyRow);
    g.t.rule(out, w, f.midLeft, f.cross, f.midRight);
    rowsOf(Grid::bodyRow, g.footRow);
    g.t.rule(out, w, f.midLeft, f.cross, f.midRight);
    rowsOf(g.footRow, g.rows);
    g.t.rule(out, w, f.bottomLeft, f.bottomCross, f.bottomRight);
}

// Below the table: what the marks mean, the works in full, and the class as
// a whole (the mean of the students' averages, and how many students have
// each whole grade).
void summary(const ClassSheet& sheet, const Table& t, const TableStyle& style, std::string& out) {
    out += "* onder 5,5";
    if (sheet.students.end() !=
        std::find_if(sheet.students.begin(), sheet.students.end(),
                     [](const SheetStudent& s) { return !s.averaged; }))
        out += "   x: geen gemiddelde";
    out += "\n";
    for (std::size_t k = 0; k < sheet.works.size(); ++k) {
        const SheetWork& w = sheet.works[k];
        std::string workTitle = t.shown(w.title);
        std::size_t pad = 20 > t.width(workTitle) ? 20 - t.width(workTitle) : 0;
        std::string weight = std::to_string(w.weight);
        out += sheetWorkLetter(k) + "  " + workTitle + std::string(pad, ' ') + "  weging " +
               std::string(weight.size() < 3 ? 3 - weight.size() : 0, ' ') + weight + "  " +
               t.shown(w.dateText) + "\n";
    }

    std::size_t averaged = 0;
    int all = studentsAverage(sheet, &averaged);
    if (all >= 0) {
        out += "Klasgemiddelde over " + std::to_string(averaged) +
               (averaged == 1 ? " leerling: " : " leerlingen: ") + hundredthsText(all, style.decimalMark) +
               (averageBelowPass(all) ? "*" : "") + "\n";
        GradeCounts counts = wholeGradeCounts(sheet);
        std::string grades = "Afgerond", numbers = "Aantal  ";
        for (std::size_t g = 1; g <= 10; ++g) {
            std::string n = std::to_string(counts[g - 1]), gradeText = std::to_string(g);
            std::size_t w = std::max<std::size_t>(3, n.size()) + 1;
            grades += std::string(w - gradeText.size(), ' ') + gradeText;
            numbers += std::string(w - n.size(), ' ') + n;
        }
        out += grades + "\n" + numbers + "\n";
    }
}

} // namespace

std::string classTable(const ClassSheet& sheet, const TableStyle& style) {
    Table t(style);
    std::string out;

    std::string title = t.shown(sheet.subject + " " + sheet.classCode);
    for (const std::string& h : sheet.headerTexts)
        if (!h.empty())
            title += std::string(style.boxDrawing ? " · " : " - ") + t.shown(h);
    out += title + "\n";

    Grid g(t, sheet.works.size(), sheet.students.size());
    putHeads(g);
    putStudents(g, sheet, style);
    putWorks(g, sheet, style);
    for (const std::vector<std::size_t>& part : blocks(g, style.width))
        render(g, part, style, out);
    summary(sheet, t, style, out);
    return out;
}

std::string framedGrid(const std::vector<std::vector<GridCell>>& rows, std::size_t headRows,
                       std::size_t fixedColumns, const TableStyle& style) {
    Table t(style);
    std::string out;
    if (rows.empty() || rows[0].empty())
        return out;
    const std::size_t columns = rows[0].size();
    std::vector<Cell> grid(rows.size() * columns);
    std::vector<std::size_t> widths(columns), surplus(columns);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t col = 0; col < columns && col < rows[r].size(); ++col) {
            const GridCell& g = rows[r][col];
            Cell c{t.shown(g.text), g.right, g.below};
            t.measure(c);
            widths[col] = std::max(widths[col], c.width);
            surplus[col] = std::max(surplus[col], c.text.size() + (c.below ? 1 : 0) - c.width);
            grid[r * columns + col] = std::move(c);
        }
    fixedColumns = std::min(fixedColumns, columns);
    auto span = [&](std::size_t col) { return widths[col] + 3; };
    std::size_t fixed = 1;
    std::vector<std::size_t> start;
    for (std::size_t col = 0; col < fixedColumns; ++col) {
        fixed += span(col);
        start.push_back(col);
    }
    std::vector<std::vector<std::size_t>> blocks;
    std::vector<std::size_t> block = start;
    std::size_t used = fixed;
    for (std::size_t col = fixedColumns; col < columns; ++col) {
        if (block.size() > fixedColumns && used + span(col) > style.width) {
            blocks.push_back(block);
            block = start;
            used = fixed;
        }
        block.push_back(col);
        used += span(col);
    }
    blocks.push_back(block);
    const std::size_t colour = style.colour ? 9 : 0;
    for (const std::vector<std::size_t>& part : blocks) {
        std::vector<std::size_t> w;
        std::size_t line = 4;
        for (std::size_t c : part) {
            w.push_back(widths[c]);
            line += widths[c] + surplus[c] + 5 + colour;
        }
        t.rule(out, w, t.frame.topLeft, t.frame.topCross, t.frame.topRight);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == headRows && r > 0)
                t.rule(out, w, t.frame.midLeft, t.frame.cross, t.frame.midRight);
            t.row(out, part, w, &grid[r * columns], line);
        }
        t.rule(out, w, t.frame.bottomLeft, t.frame.bottomCross, t.frame.bottomRight);
    }
    return out;
}
