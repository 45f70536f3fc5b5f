/*
 * Builds the class table as one string. classTable first collects the cells column by column into
 * head, body and foot rows, while addColumn settles how wide each column must be. Only when the
 * widths are known does it divide the column numbers into blocks, and it then draws the same rows
 * once per block with just that block's columns. Table holds the style and does the measuring,
 * cutting and drawing. The legend and the class summary are appended last.
 */
#include "tools/list/class_table.h"

#include <algorithm>
#include <vector>

#include "files/charset.h"
#include "tools/list/terminal_text.h"
#include "tools/list/text_encoding.h"

namespace {

struct Cell {
    std::string text;
    bool right = false; // numbers are aligned on the right
    bool below = false; // below 5.5: marked
};
using Row = std::vector<Cell>;

struct Frame {
    const char *vertical, *horizontal, *cross, *topLeft, *topCross, *topRight, *midLeft,
        *midRight, *bottomLeft, *bottomCross, *bottomRight;
};
constexpr Frame boxFrame = {"│", "─", "┼", "┌", "┬", "┐", "├", "┤", "└", "┴", "┘"};
constexpr Frame asciiFrame = {"|", "-", "+", "+", "+", "+", "+", "+", "+", "+", "+"};

// Holds references only: the style passed in must outlive the object, and the frame is one of the
// two constants above.
class Table {
  public:
    explicit Table(const TableStyle& s) : style(s), frame(s.boxDrawing ? boxFrame : asciiFrame) {}

    // A text of the list as the terminal is to show it.
    std::string shown(const std::string& utf8) const {
        return terminalText(utf8, style.charset);
    }
    // Expects text that has been through shown: in UTF-8 a character can take several bytes, so
    // characters are counted, while in another character set each byte counts as one column.
    std::size_t width(const std::string& text) const {
        return style.charset == "UTF-8" ? charset::charCount(text) : text.size();
    }
    // The first n columns of a text, with a cut mark when it is longer.
    std::string cut(const std::string& text, std::size_t n) const {
        if (width(text) <= n)
            return text;
        // One column is kept for the cut mark, so n must be at least 1 for a text that is not
        // empty; at 0 the unsigned n - 1 would wrap around.
        std::string head = style.charset == "UTF-8" ? std::string(utf8Prefix(text, n - 1))
                                                    : text.substr(0, n - 1);
        return head + (style.boxDrawing ? "…" : "~");
    }

    std::string rule(const std::vector<std::size_t>& widths, const char* left, const char* mid,
                     const char* right) const {
        std::string line = left;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            // The 2 extra are the blanks that row puts around a cell. Widths 2 and 4 give
            // +----+------+ in ASCII.
            for (std::size_t k = 0; k < widths[i] + 2; ++k)
                line += frame.horizontal;
            line += i + 1 < widths.size() ? mid : right;
        }
        return line + "\n";
    }

    std::string row(const std::vector<std::size_t>& widths, const Row& cells) const {
        std::string line = frame.vertical;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const Cell& c = cells[i];
            std::string text = c.text + (c.below ? "*" : "");
            // Measured before the colour codes are added: they take no columns on the screen, and
            // counting them would leave the cell short of padding.
            std::size_t pad = widths[i] > width(text) ? widths[i] - width(text) : 0;
            if (c.below && style.colour)
                text = "\x1b[31m" + text + "\x1b[0m";
            line += ' ';
            line += c.right ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
            line += ' ';
            line += frame.vertical;
        }
        return line + "\n";
    }

    // Public, because classTable takes the corner and crossing characters for its rules from here.
    const TableStyle& style;
    const Frame& frame;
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
    // and the number of grades below 5.5.
    const std::size_t works = sheet.works.size();
    // Four head rows (letter, title, weight, date) and two foot rows (average, number below 5.5).
    // addColumn needs a cell for each of these and one per student, as it indexes the cells by
    // row.
    std::vector<Row> head(4), body(sheet.students.size()), foot(2);
    std::vector<std::size_t> widths;
    auto addColumn = [&](std::vector<Cell> headCells, std::vector<Cell> bodyCells,
                         std::vector<Cell> footCells, std::size_t minWidth) {
        std::size_t w = minWidth;
        auto take = [&](std::vector<Row>& rows, std::vector<Cell>& cells) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Reserves a column for the '*' that row adds later, and measures the text before
                // the next line moves it away.
                w = std::max(w, t.width(cells[i].text) + (cells[i].below ? 1 : 0));
                rows[i].push_back(std::move(cells[i]));
            }
        };
        take(head, headCells);
        take(body, bodyCells);
        take(foot, footCells);
        widths.push_back(w);
    };

    std::vector<Cell> labels, names;
    for (const SheetStudent& s : sheet.students) {
        labels.push_back({t.shown(s.label)});
        names.push_back({t.shown(s.name)});
    }
    addColumn({{"Nr"}, {""}, {""}, {""}}, labels, {{""}, {""}}, 2);
    addColumn({{"Naam"}, {"Werk"}, {"Weging"}, {"Datum"}}, names,
              {{"Klasgemiddelde"}, {"Onder 5,5"}}, 4);
    for (std::size_t k = 0; k < works; ++k) {
        const SheetWork& w = sheet.works[k];
        // Between 5 and 10 columns: a title of 3 gets 5, and one of 14 gets 10, shown as 9
        // characters and the cut mark. A wider grade or foot cell can still widen the column in
        // addColumn.
        std::size_t colWidth = std::clamp<std::size_t>(t.width(t.shown(w.title)), 5, 10);
        std::vector<Cell> grades;
        for (const SheetStudent& s : sheet.students) {
            // Needs a grade entry for each work in each student, also where no grade was given.
            const SheetGrade& g = s.grades[k];
            if (g.kind == SheetGrade::Kind::grade)
                grades.push_back(
                    numberCell(tenthsText(g.tenths, style.decimalMark), isBelowPass(g.tenths)));
            else
                grades.push_back(numberCell(g.kind == SheetGrade::Kind::open ? "?" : ""));
        }
        // The head has room for the first five bytes only; the legend prints the whole date text.
        std::string day = w.dateText.substr(0, std::min<std::size_t>(5, w.dateText.size()));
        // 65 is 'A', so the third work (k = 2) is C. The legend uses the same sum, which keeps its
        // letters equal to those in the head.
        addColumn({numberCell(std::string(1, static_cast<char>(65 + k))),
                   {t.cut(t.shown(w.title), colWidth)},
                   numberCell(w.weight == 0 ? "0" : std::to_string(w.weight)),
                   numberCell(t.shown(day))},
                  grades,
                  {numberCell(hundredthsText(w.classAverage, style.decimalMark),
                              averageBelowPass(w.classAverage)),
                   numberCell(std::to_string(w.below))},
                  colWidth);
    }
    std::vector<Cell> averages, wholes, belows;
    std::size_t allBelow = 0;
    for (const SheetStudent& s : sheet.students) {
        // -1 takes the place of a missing average; the cell then shows "x".
        int h = s.averaged ? s.average.hundredths : -1;
        averages.push_back(numberCell(s.averaged ? hundredthsText(h, style.decimalMark) : "x",
                                      averageBelowPass(h)));
        int whole = s.averaged ? s.average.whole : -1;
        // An averaged student whose whole grade is negative gets an empty cell, not the "x" of a
        // student without an average.
        wholes.push_back(numberCell(whole >= 0 ? std::to_string(whole) : (s.averaged ? "" : "x"),
                                    wholeBelowPass(whole)));
        belows.push_back(numberCell(std::to_string(s.below)));
        allBelow += s.below;
    }
    addColumn({numberCell("Gem."), {""}, {""}, {""}}, averages, {{""}, {""}}, 5);
    addColumn({numberCell("Afr."), {""}, {""}, {""}}, wholes, {{""}, {""}}, 4);
    addColumn({numberCell("<5,5"), {""}, {""}, {""}}, belows,
              {{""}, numberCell(std::to_string(allBelow))}, 4);

    // Blocks of works that fit the terminal, each with label and name.
    auto span = [&](std::size_t col) { return widths[col] + 3; };
    const std::size_t fixed = 1 + span(0) + span(1);
    const std::size_t summary = span(2 + works) + span(3 + works) + span(4 + works);
    std::vector<std::vector<std::size_t>> blocks;
    std::vector<std::size_t> block = {0, 1};
    std::size_t used = fixed;
    for (std::size_t k = 0; k < works; ++k) {
        std::size_t col = 2 + k;
        // The size test lets a block take at least one work, even if that overruns a narrow
        // terminal; otherwise a block of only labels and names would come out. With label and name
        // 2 and 14 wide, `fixed` is 1 + 5 + 17 = 23; works 5 wide take 8 each, so 80 columns hold
        // seven (79) and the eighth opens a new block.
        if (block.size() > 2 && used + span(col) > style.width) {
            blocks.push_back(block);
            block = {0, 1};
            used = fixed;
        }
        block.push_back(col);
        used += span(col);
    }
    // The three closing columns stay together: if they don't fit beside the last works they get a
    // block of their own. Without works they join the first block, so there is always one to draw.
    if (block.size() > 2 && used + summary > style.width) {
        blocks.push_back(block);
        block = {0, 1};
    }
    for (std::size_t col = 2 + works; col < 5 + works; ++col)
        block.push_back(col);
    blocks.push_back(block);

    for (const std::vector<std::size_t>& columns : blocks) {
        std::vector<std::size_t> w;
        for (std::size_t c : columns)
            w.push_back(widths[c]);
        // Takes the cells in the same order as the widths in w, since row matches the two by
        // position.
        auto pick = [&](const Row& r) {
            Row picked;
            for (std::size_t c : columns)
                picked.push_back(r[c]);
            return picked;
        };
        out += t.rule(w, t.frame.topLeft, t.frame.topCross, t.frame.topRight);
        for (const Row& r : head)
            out += t.row(w, pick(r));
        out += t.rule(w, t.frame.midLeft, t.frame.cross, t.frame.midRight);
        for (const Row& r : body)
            out += t.row(w, pick(r));
        out += t.rule(w, t.frame.midLeft, t.frame.cross, t.frame.midRight);
        for (const Row& r : foot)
            out += t.row(w, pick(r));
        out += t.rule(w, t.frame.bottomLeft, t.frame.bottomCross, t.frame.bottomRight);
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
        // Compared before subtracting, as the sizes are unsigned. A title over 20 columns is
        // printed whole and pushes the rest of its line to the right.
        std::size_t pad = 20 > t.width(workTitle) ? 20 - t.width(workTitle) : 0;
        std::string weight = std::to_string(w.weight);
        out += std::string(1, static_cast<char>(65 + k)) + "  " + workTitle + std::string(pad, ' ') +
               "  weging " + std::string(weight.size() < 3 ? 3 - weight.size() : 0, ' ') + weight +
               "  " + t.shown(w.dateText) + "\n";
    }

    // The class as a whole: the mean of the students' averages, and how many
    // students have each whole grade.
    std::size_t averaged = 0;
    // A negative result means there is no mean to show, and the closing lines are then left out
    // altogether.
    int all = studentsAverage(sheet, &averaged);
    if (all >= 0) {
        out += "Klasgemiddelde over " + std::to_string(averaged) +
               (averaged == 1 ? " leerling: " : " leerlingen: ") + hundredthsText(all, style.decimalMark) +
               (averageBelowPass(all) ? "*" : "") + "\n";
        GradeCounts counts = wholeGradeCounts(sheet);
        // Both labels are 8 characters long, the second by its two blanks, so the columns after
        // them line up.
        std::string grades = "Afgerond", numbers = "Aantal  ";
        for (std::size_t g = 1; g <= 10; ++g) {
            std::string n = std::to_string(counts[g - 1]), gradeText = std::to_string(g);
            // Grade and count share one width: 4 for counts of up to three digits, so grade 7 with
            // 12 students gives "   7" above "  12".
            std::size_t w = std::max<std::size_t>(3, n.size()) + 1;
            grades += std::string(w - gradeText.size(), ' ') + gradeText;
            numbers += std::string(w - n.size(), ' ') + n;
        }
        out += grades + "\n" + numbers + "\n";
    }
    return out;
}
