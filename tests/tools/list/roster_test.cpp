/*
 * Feeds small rosters as raw bytes to readRoster and compares the students, separator, header
 * flag, encoding, line numbers and classes it reports. Most cases sit in one table run by one
 * loop, where taken() flattens the students into a single text, so one comparison covers their
 * order, numbers and names. Separate tests cover the counts and the error text, UTF-16 input, and
 * classKey, whose normal form lets 3b, 3B and 3b_ select the same class.
 */
#include "tools/list/roster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "label|name" of every student taken, joined by "; ".
std::string taken(const Roster& r) {
    std::string out;
    // A student without a number still gets the bar, so a line of plain text reads back as "|Eva
    // Smit".
    for (const RosterStudent& s : r.students)
        out += (out.empty() ? "" : "; ") + s.number + "|" + s.name;
    return out;
}

const struct {
    const char* what;
    std::string bytes;
    const char* classCode;
    const char* students; // "" when the roster is refused
    // 0 where no separator is found and a whole line is one name.
    char separator;
    bool header;
} rosterCases[] = {
    {"Dutch spreadsheet: semicolons, Windows-1252, two classes",
     "Leerlingnummer;Roepnaam;Tussenvoegsel;Achternaam;Klas\r\n"
     "1021;Zo\xEB;;Jansen;3B\r\n1022;Daan;de;Boer;4A\r\n1023;Anna;van der;Berg;3b\r\n",
     "3B", "1021|Zoë Jansen; 1023|Anna van der Berg", ';', true},
    {"commas, quotes with separators and quotes inside, UTF-8 BOM",
     "\xEF\xBB\xBF" "First name,Last name,Class\n\"Anne, Marie\",\"O\"\"Neill\",3B\n"
     "Ülkü,Çelik,3B\n",
     "3b", "|Anne, Marie O\"Neill; |Ülkü Çelik", ',', true},
    {"tabs, English headers, extra columns",
     "ID\tFirst name\tPrefix\tLast name\tE-mail\tBirthday\n"
     "7\tNoël\t\tVos\tn@x.nl\t1-1-2010\n8\tInès\tde\tWit\ti@x.nl\t2-2-2010\n",
     "3B", "7|Noël Vos; 8|Inès de Wit", '\t', true},
    {"no header: the number column, the rest is the name",
     "501;Daan;de Boer\n502;Eva;Smit\n", "3B", "501|Daan de Boer; 502|Eva Smit", ';', false},
    {"plain text, one student a line, blank lines", "Daan de Boer\n\n  Eva Smit  \r\n\n",
     "3B", "|Daan de Boer; |Eva Smit", 0, false},
    {"Naam as the only name column, Voornaam first",
     "Nummer;Voornaam;Naam\n1;Piet;Puk\n", "1A", "1|Piet Puk", ';', true},
    {"a quoted field over two lines", "Roepnaam,Achternaam\n\"Jan\nWillem\",Bos\nEva,Smit\n",
     "3B", "|Jan Willem Bos; |Eva Smit", ',', true},
    {"a trailing separator and a short row", "Roepnaam;Achternaam;\nEva;Smit;\nJan\n", "3B",
     "|Eva Smit; |Jan", ';', true},
    {"no student of the class", "Roepnaam;Klas\nEva;4A\nJan;4B\n", "3B", "", ';', true},
    {"a header without a name column", "Leerlingnummer;Klas\n1;3B\n", "3B", "", ';', true},
    {"empty", "\r\n\r\n", "3B", "", 0, false},
};

TEST(Roster, ReadsTheRostersSchoolsAndSpreadsheetsWrite) {
    for (const auto& c : rosterCases) {
        SCOPED_TRACE(c.what);
        Roster r = readRoster(c.bytes, c.classCode);
        EXPECT_EQ(c.students, taken(r));
        // Checked both ways: a refused roster must carry an error, and a roster with students must
        // carry none.
        EXPECT_EQ(std::string(c.students).empty(), !r.error.empty()) << r.error;
        if (r.error.empty()) {
            EXPECT_EQ(c.separator, r.separator);
            EXPECT_EQ(c.header, r.header);
        }
    }
}

TEST(Roster, TellsEncodingLinesAndClasses) {
    Roster r = readRoster("Roepnaam;Achternaam;Klas\r\nZo\xEB;Jansen;3B\r\n\r\nEva;Smit;4A\r\n"
                          "Jan;Bos;3B\r\n",
                          "3b_");
    EXPECT_EQ("Windows-1252", r.encoding);
    EXPECT_TRUE(r.classColumn);
    EXPECT_EQ(3u, r.rows);
    ASSERT_EQ(2u, r.students.size());
    EXPECT_EQ(2u, r.students[0].line);
    EXPECT_EQ(5u, r.students[1].line);
    EXPECT_EQ((std::vector<std::string>{"3B", "4A"}), r.classes);

    Roster none = readRoster("Roepnaam;Klas\nEva;4A\nJan;4B\n", "3B");
    EXPECT_EQ("the roster has no student of class 3B (classes in it: 4A, 4B)", none.error);
    EXPECT_EQ("UTF-8 with BOM", readRoster("\xEF\xBB\xBFJan\n", "1").encoding);
    EXPECT_EQ("UTF-8", readRoster("Zoë\n", "1").encoding);
}

TEST(Roster, ReadsUtf16WithItsMark) {
    std::string bytes = "\xFF\xFE"; // little-endian, as spreadsheets write it
    for (char16_t c : std::u16string(u"Roepnaam\tAchternaam\r\nZo\u00EB\tVos\r\n")) {
        // The low byte goes first, to agree with the mark: ë, U+00EB, becomes EB 00.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    Roster r = readRoster(bytes, "1");
    EXPECT_EQ("UTF-16", r.encoding);
    EXPECT_EQ("|Zoë Vos", taken(r));
}

TEST(Roster, ClassKeys) {
    EXPECT_EQ("3B", classKey("3b_"));
    EXPECT_EQ("3B", classKey(" 3B "));
    EXPECT_EQ("H4A", classKey("h4a"));
}

} // namespace
