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
// cost the command more than all the rest of its work.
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

} // namespace

std::string classTable(const ClassSheet& sheet, const TableStyle& style) {
    Table t(style);
    std::string out;

    std::string title = t.shown(sheet.subject + " " + sheet.classCode);
    for (const std::string& h : sheet.headerTexts)
        if (!h.empty())
            title += std::string(style.boxDrawing ? " · " : " - ") + t.shown(h);
    out += title + "\n";

    // The columns: label, name, a column per work, then average, whole grade
    // and the number of grades below 5.5. The rows: four of the head, one per
    // student, two of the foot; every cell in one grid, a row after the other.
    const std::size_t works = sheet.works.size(), students = sheet.students.size();
    const std::size_t columns = works + 5, bodyRow = 4, footRow = bodyRow + students;
    const std::size_t rows = footRow + 2;
    std::vector<Cell> grid(rows * columns);
    std::vector<std::size_t> widths(columns);
    // The most bytes that a cell's text takes beyond its columns (letters of
    // several bytes in UTF-8).
    std::vector<std::size_t> surplus(columns);
    auto put = [&](std::size_t row, std::size_t column, Cell cell) {
        t.measure(cell);
        widths[column] = std::max(widths[column], cell.width);
        surplus[column] =
            std::max(surplus[column], cell.text.size() + (cell.below ? 1 : 0) - cell.width);
        grid[row * columns + column] = std::move(cell);
    };
    const std::size_t averageColumn = 2 + works, wholeColumn = 3 + works, belowColumn = 4 + works;
    widths[0] = 2;
    widths[1] = 4;
    widths[averageColumn] = 5;
    widths[wholeColumn] = 4;
    widths[belowColumn] = 4;
    put(0, 0, {"Nr"});
    const char* const nameHead[] = {"Naam", "Werk", "Weging", "Datum"};
    for (std::size_t r = 0; r < 4; ++r)
        put(r, 1, {nameHead[r]});
    put(footRow, 1, {"Klasgemiddelde"});
    put(footRow + 1, 1, {"Onder 5,5"});
    put(0, averageColumn, numberCell("Gem."));
    put(0, wholeColumn, numberCell("Afr."));
    put(0, belowColumn, numberCell("<5,5"));

    std::size_t allBelow = 0;
    for (std::size_t i = 0; i < students; ++i) {
        const SheetStudent& s = sheet.students[i];
        const std::size_t row = bodyRow + i;
        put(row, 0, {t.shown(s.label)});
        put(row, 1, {t.shown(s.name)});
        for (std::size_t k = 0; k < works; ++k) {
            const SheetGrade& g = s.grades[k];
            if (g.kind == SheetGrade::Kind::grade)
                put(row, 2 + k,
                    numberCell(tenthsText(g.tenths, style.decimalMark), isBelowPass(g.tenths)));
            else if (g.kind == SheetGrade::Kind::open)
                put(row, 2 + k, numberCell("?"));
            else
                grid[row * columns + 2 + k].right = true;
        }
        int h = s.averaged ? s.average.hundredths : -1;
        put(row, averageColumn,
            numberCell(s.averaged ? hundredthsText(h, style.decimalMark) : "x", averageBelowPass(h)));
        int whole = s.averaged ? s.average.whole : -1;
        put(row, wholeColumn,
            numberCell(whole >= 0 ? std::to_string(whole) : (s.averaged ? "" : "x"),
                       wholeBelowPass(whole)));
        put(row, belowColumn, numberCell(std::to_string(s.below)));
        allBelow += s.below;
    }
    put(footRow + 1, belowColumn, numberCell(std::to_string(allBelow)));
    for (std::size_t k = 0; k < works; ++k) {
        const SheetWork& w = sheet.works[k];
        const std::size_t column = 2 + k;
        // A work's column is as wide as its title, within 5 to 10; wider
        // where its cells need it.
        std::size_t colWidth = std::clamp<std::size_t>(t.width(t.shown(w.title)), 5, 10);
        widths[column] = std::max(widths[column], colWidth);
        std::string day = w.dateText.substr(0, std::min<std::size_t>(5, w.dateText.size()));
        put(0, column, numberCell(std::string(1, static_cast<char>(65 + k))));
        put(1, column, {t.cut(t.shown(w.title), colWidth)});
        put(2, column, numberCell(w.weight == 0 ? "0" : std::to_string(w.weight)));
        put(3, column, numberCell(t.shown(day)));
        put(footRow, column,
            numberCell(hundredthsText(w.classAverage, style.decimalMark),
                       averageBelowPass(w.classAverage)));
        put(footRow + 1, column, numberCell(std::to_string(w.below)));
    }

    // Blocks of works that fit the terminal, each with label and name.
    auto span = [&](std::size_t col) { return widths[col] + 3; };
    const std::size_t fixed = 1 + span(0) + span(1);
    const std::size_t summary = span(2 + works) + span(3 + works) + span(4 + works);
    std::vector<std::vector<std::size_t>> blocks;
    std::vector<std::size_t> block = {0, 1};
    std::size_t used = fixed;
    for (std::size_t k = 0; k < works; ++k) {
        std::size_t col = 2 + k;
        if (block.size() > 2 && used + span(col) > style.width) {
            blocks.push_back(block);
            block = {0, 1};
            used = fixed;
        }
        block.push_back(col);
        used += span(col);
    }
    if (block.size() > 2 && used + summary > style.width) {
        blocks.push_back(block);
        block = {0, 1};
    }
    for (std::size_t col = 2 + works; col < 5 + works; ++col)
        block.push_back(col);
    blocks.push_back(block);

    // Room for every block's lines at once, so that the table is never
    // moved while it grows: a frame character takes up to three bytes, a
    // cell its columns, the bytes of its letters beyond them, two blanks,
    // its frame and its colour.
    const std::size_t colour = style.colour ? 9 : 0;
    std::vector<std::size_t> lineBytes;
    std::size_t room = 4096 + works * 64;
    for (const std::vector<std::size_t>& part : blocks) {
        std::size_t rule = 4, line = 4;
        for (std::size_t c : part) {
            rule += (widths[c] + 3) * 3;
            line += widths[c] + surplus[c] + 5 + colour;
        }
        lineBytes.push_back(line);
        room += 4 * rule + rows * line;
    }
    out.reserve(out.size() + room);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<std::size_t>& part = blocks[b];
        std::vector<std::size_t> w;
        for (std::size_t c : part)
            w.push_back(widths[c]);
        auto rowsOf = [&](std::size_t from, std::size_t to) {
            for (std::size_t r = from; r < to; ++r)
                t.row(out, part, w, &grid[r * columns], lineBytes[b]);
        };
        t.rule(out, w, t.frame.topLeft, t.frame.topCross, t.frame.topRight);
        rowsOf(0, bodyRow);
        t.rule(out, w, t.frame.midLeft, t.frame.cross, t.frame.midRight);
        rowsOf(bodyRow, footRow);
        t.rule(out, w, t.frame.midLeft, t.frame.cross, t.frame.midRight);
        rowsOf(footRow, rows);
        t.rule(out, w, t.frame.bottomLeft, t.frame.bottomCross, t.frame.bottomRight);
    }

    out += "* onder 5,5";
    if (sheet.students.end() !=
        std::find_if(sheet.students.begin(), sheet.students.end(),
                     [](const SheetStudent& s) { return !s.averaged; }))
        out += "   x: geen gemiddelde";
    out += "\n";
    for (std::size_t k = 0; k < works; ++k) {
        const SheetWork& w = sheet.works[k];
        std::string workTitle = t.shown(w.title);
        std::size_t pad = 20 > t.width(workTitle) ? 20 - t.width(workTitle) : 0;
        std::string weight = std::to_string(w.weight);
        out += std::string(1, static_cast<char>(65 + k)) + "  " + workTitle + std::string(pad, ' ') +
               "  weging " + std::string(weight.size() < 3 ? 3 - weight.size() : 0, ' ') + weight +
               "  " + t.shown(w.dateText) + "\n";
    }

    // The class as a whole: the mean of the students' averages, and how many
    // students have each whole grade.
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
