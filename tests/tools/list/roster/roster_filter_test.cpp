#include "tools/list/roster/roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/list/tables/table_file.h"

namespace {

// Everything readRoster tells of a roster, as one text.
std::string described(const Roster& r) {
    std::string out = "error: " + r.error + "\nrows: " + std::to_string(r.rows) +
                      (r.stopped ? " stopped" : "") + (r.header ? " header" : "") +
                      (r.numbered ? " numbered" : "") + (r.classColumn ? " class" : "") +
                      "\nclasses:";
    for (const std::string& k : r.classes)
        out += " [" + k + "]";
    for (const RosterStudent& s : r.students)
        out += "\nstudent " + std::to_string(s.line) + " " + s.number + "|" + s.name + "|" +
               s.parts.first + "|" + s.parts.prefix + "|" + s.parts.last;
    for (const std::string& n : r.notes)
        out += "\nnote " + n;
    return out;
}

// A school's roster: a header row, then `rows` students of classes 1A to 5A
// in turn (every fifth of class 3A), and what `extra` adds after them.
std::string schoolRoster(int rows, const std::string& head, const std::string& extra = "") {
    std::string text = head;
    for (int i = 1; i <= rows; ++i)
        text += std::to_string(1000 + i) + ";Leerling " + std::to_string(i) + ";" +
                std::to_string(i % 5 + 1) + "a\n";
    return text + extra;
}

const struct {
    const char* what;
    std::string bytes;
    std::size_t maxStudents;
    bool streams;    // the filter chooses the rows (filtered())
    bool leavesRows; // and leaves some out
} cases[] = {
    {"a header and a class column", schoolRoster(60, "Stamnummer;Naam;Klas\n"), 40, true, true},
    {"more of the class than there is room for", schoolRoster(300, "Stamnummer;Naam;Klas\n"),
     40, true, true},
    {"no limit", schoolRoster(300, "Stamnummer;Naam;Klas\n"), 0, true, true},
    {"a title above the header, rows without a name, a student number twice",
     schoolRoster(30, "Leerlingenlijst 2024\n\nStamnummer;Naam;Klas\n",
                  ";;3A\n1003;Jan Bos;3a\n; ;4A\n1004;Boer, Daan de;3A_\n"),
     40, true, true},
    {"controls, quotes and a quote that no quote closes",
     schoolRoster(20, "Stamnummer;Naam;Klas\n",
                  "1200;\"Eva \"\"E\"\" Smit\";3A\n1201;Ali\x01" "ce;3A\n1202;\"Open;3A\n"
                  "1203;Piet;3a\n"),
     40, true, true},
    {"no student of the class", "Stamnummer;Naam;Klas\n1;Jan;1A\n2;Piet;2A\n3;Kees;1a\n4;Eva;2a\n",
     40, true, true},
    {"the header on the fourth row", "a\nb\nc\nStamnummer;Naam;Klas\n1;Jan;3A\n2;Piet;1A\n", 40,
     true, true},
    {"too few rows to choose from", "Naam;Klas\nJan;3A\nPiet;1A\n", 40, false, false},
    {"no header: names alone", "Jan\nPiet\nKees\n", 40, false, false},
    {"no header: number and name", "1;Jan;3A\n2;Piet;1A\n3;Kees;3A\n4;Eva;3A\n5;Ali;3A\n", 40,
     false, false},
    {"a line too long", schoolRoster(10, "Naam;Klas\n", std::string(9000, 'x') + ";3A\n"), 40,
     false, false},
    {"own export", "Werk;A\nWeging;1\nDatum;1/1\nNummer;Naam\n1;Jan\n2;Piet\n", 40, true,
     false},
    {"first names, prefix and surname",
     "Roepnaam,Tussenvoegsel,Achternaam,Klas\nDaan,de,Boer,3A\nEva,,Smit,1A\n"
     "Anna,van der,Berg,3a\nKees,,Vos,1A\n",
     40, true, true},
};

// The roster of the rows the filter keeps is the roster of the whole table:
// the same students, counts, classes, notes and refusals.
TEST(RosterFilter, KeepsWhatReadRosterTakesAndTellsTheSame) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RosterOptions options;
        options.classCode = "3A";
        options.maxStudents = c.maxStudents;
        Roster whole = readRoster(readTableBytes(c.bytes, "roster.csv", TableOptions{}), options);

        RosterFilter filter(options);
        TableOptions filtered;
        filtered.filter = &filter;
        Table kept = readTableBytes(c.bytes, "roster.csv", filtered);
        Roster read = readRoster(kept, options, &filter);
        EXPECT_EQ(described(whole), described(read));
        EXPECT_EQ(c.streams, filter.filtered());
        if (c.leavesRows) {
            EXPECT_LT(kept.rows.size(),
                      readTableBytes(c.bytes, "roster.csv", TableOptions{}).rows.size());
        }
    }
}

// Each row the filter is offered is a row of the table, cleaned as the
// table holds it, in order; a row it leaves is not in the table.
class EveryOther final : public RowFilter {
  public:
    void restart() override {
        seen.clear();
        ++restarts;
    }
    bool keep(const std::vector<std::string_view>& cells, std::size_t line) override {
        TableRow row{{cells.begin(), cells.end()}, line};
        seen.push_back(row);
        return seen.size() % 2 == 1;
    }
    std::vector<TableRow> seen;
    int restarts = 0;
};

TEST(TableFilter, OffersEveryRowCleanedAndKeepsThoseItTakes) {
    const std::string bytes = "Naam;Klas\n  Jan  ;3A\n\n\"Eva;\"\"E\"\"\";1A\nAli\x01" "ce;\t2B\n"
                              "\"Open;3A\nPiet;3A\r\nKees;3A";
    Table whole = readTableBytes(bytes, "r.csv", TableOptions{});
    EveryOther filter;
    TableOptions options;
    options.filter = &filter;
    Table kept = readTableBytes(bytes, "r.csv", options);
    EXPECT_EQ(whole.notes, kept.notes);
    EXPECT_EQ(whole.separator, kept.separator);
    // The quote that no quote closes made the reading start again.
    EXPECT_EQ(2, filter.restarts);
    ASSERT_EQ(whole.rows.size(), filter.seen.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < whole.rows.size(); ++i) {
        EXPECT_EQ(whole.rows[i].cells, filter.seen[i].cells) << i;
        EXPECT_EQ(whole.rows[i].line, filter.seen[i].line) << i;
        if (i % 2 == 0) {
            ASSERT_LT(k, kept.rows.size());
            EXPECT_EQ(whole.rows[i].cells, kept.rows[k].cells);
            EXPECT_EQ(whole.rows[i].line, kept.rows[k].line);
            ++k;
        }
    }
    EXPECT_EQ(k, kept.rows.size());
}

} // namespace
