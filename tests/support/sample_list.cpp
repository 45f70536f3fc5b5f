/*
 * Appends students and works to the shared grade list in memory, and cuts recorded screens into
 * cells so that a test can read them by column and row. The add functions give out numbers from 1,
 * which callers then pass to grade(). The reading functions all go through cellsOf and work on a
 * UTF-8 text such as lastScreen returns.
 */
#include "support/sample_list.h"

#include "gradelist/gradelist.h"
#include "support/scripted_host.h"

namespace {

template <std::size_t N>
FixedString<N> padded(std::string_view text) {
    FixedString<N> t(text);
    while (t.size() < N) t.append(' ');
    return t;
}

// The screen's cells, each one UTF-8 character, row by row.
std::vector<std::vector<std::string>> cellsOf(const std::string& screen) {
    std::vector<std::vector<std::string>> rows(1);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(screen[i]);
        if (c == '\n') {
            rows.emplace_back();
        } else if ((c & 0xC0) == 0x80 && !rows.back().empty()) {
            // A continuation byte (10xxxxxx) joins the cell before it, so the three bytes of '═'
            // make one cell and columns count characters, not bytes.
            rows.back().back() += screen[i];
        } else {
            rows.back().emplace_back(1, screen[i]);
        }
    }
    return rows;
}

} // namespace

std::uint8_t addSampleStudent(std::string_view name, std::string_view label,
                              std::string_view extra) {
    // The count goes up first, so the new number is also the index of the new last entry: the
    // first student is 1.
    std::uint8_t n = ++studentCount();
    student(n).name = padded<20>(name);
    student(n).label = padded<20>(label);
    student(n).extra = padded<7>(extra);
    return n;
}

std::uint8_t addSampleWork(std::string_view title, std::uint8_t weight, std::string_view date) {
    std::uint8_t n = ++workCount();
    work(n).title = padded<20>(title);
    work(n).weight = weight;
    work(n).date = date;
    return n;
}

std::string textAt(const std::string& screen, std::size_t column, std::size_t row,
                   std::size_t length) {
    auto rows = cellsOf(screen);
    std::string text;
    if (row >= rows.size()) return text;
    // A row shorter than asked gives a shorter text, and a row beyond the screen gives "".
    for (std::size_t c = column; c < column + length && c < rows[row].size(); ++c)
        text += rows[row][c];
    return text;
}

std::string rowOf(const std::string& screen, std::size_t row) { return textAt(screen, 0, row, 40); }

std::string messageOf(const std::string& screen) {
    std::string line = textAt(screen, 2, 7, 34);
    const std::string edge = "═";
    while (line.compare(0, edge.size(), edge) == 0) line.erase(0, edge.size());
    // The loop also ends on a line that was nothing but '═', since an empty line no longer
    // matches.
    return line;
}

std::string lastScreen() {
    const auto& shown = script::screens();
    return shown.empty() ? std::string() : shown.back();
}

void addReportExample(std::uint8_t secondGrade) {
    gradeList.fileName = "KLWI4A_.SDF";
    addSampleWork("Proefwerk H1", 2, "12/09/23");
    addSampleWork("Toets H2", 1, "03/10/23");
    // Grades are stored in tenths, 75 for 7.5. The next line relies on this student being number
    // 1, so the list must be empty beforehand.
    grade(addSampleStudent("Leerling Aa", "12"), 1) = 75;
    grade(1, 2) = 60;
    grade(addSampleStudent("Leerling B", "x7"), 1) = secondGrade;
}
