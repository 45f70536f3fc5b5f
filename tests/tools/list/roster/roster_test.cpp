/*
 * Feeds small rosters, written as literal bytes, to readRoster and compares what it returns with
 * results worked out by hand. Most checks flatten a Roster into one string, of its students or of
 * its notes, so that a single comparison covers content, order and count. The two-argument
 * readRoster takes raw bytes and a class code. The cases that need named columns or a limit go
 * through withColumns, which parses the table first and passes options. The last tests call the
 * helpers for names and class codes directly, without a roster.
 */
#include "tools/list/roster/roster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "label|name" of every student taken, joined by "; ".
std::string taken(const Roster& r) {
    std::string out;
    // A student without a number still gets the bar, so "|Eva Smit" means that the number is
    // empty, while "" means that no student was taken.
    for (const RosterStudent& s : r.students)
        out += (out.empty() ? "" : "; ") + s.number + "|" + s.name;
    return out;
}

const struct {
    const char* what;
    // A \x escape takes every hex digit that follows it. The byte order mark therefore ends its
    // literal before "First name": in one literal the F would be read as part of the last escape.
    std::string bytes;
    // Chooses rows only where the roster has a class column. The case with tabs has none, so
    // asking for 3B still takes both 7 and 8.
    const char* classCode;
    const char* students; // "" when the roster is refused
    // 0 where the text has a single column and so nothing that separates.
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
    {"one column under a header of its own", "Leerlingen\nDaan de Boer\nEva Smit\n", "3B",
     "|Daan de Boer; |Eva Smit", 0, true},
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
    {"csv-spectrum's comma_in_quotes: first and last, the header no student",
     "first,last,address,city,zip\nJohn,Doe,120 any st.,\"Anytown, WW\",08123\n", "3B",
     "|John Doe", ',', true},
    {"Stamnummer keeps the numbers, Lesgroep is the class",
     "Stamnummer;Voornaam;Tussenvoegsels;Achternaam;Lesgroep\n"
     "20231;Daan;de;Boer;3b\n20232;Eva;;Smit;3A\n",
     "3B", "20231|Daan de Boer", ';', true},
    {"Volledige naam with the surname first, Groep",
     "Leerlingnummer;Volledige naam;Groep\n7;Boer, Daan de;3B\n8;Vries, Anna;3B\n", "3B",
     "7|Daan de Boer; 8|Anna Vries", ';', true},
    {"Leerling and Student ID, underscores and case as they come",
     "STUDENT_ID,leerling\n41,Eva Smit\n", "3B", "41|Eva Smit", ',', true},
    {"Given name, Family name, Class", "Given name\tFamily name\tClass\nJan\tBos\t3B\n", "3b",
     "|Jan Bos", '\t', true},
    {"a title above the header", "Klassenlijst 3B;;\n;;\nNr;Roepnaam;Achternaam\n1;Jan;Bos\n",
     "3B", "1|Jan Bos", ';', true},
    {"columns that name no name, with more than one: refused",
     "Code;Kind;Ouder\nA1;Jan Bos;Piet Bos\n", "3B", "", ';', false},
    {"the tool's own export", "Werk,,,Toets\r\nWeging,,,1\r\nDatum,,,\r\n"
     "Nummer,Naam,Extra,A,Gemiddelde,Afgerond\r\n1,Jan Bos,,7.5,7.50,8\r\n"
     "Klasgemiddelde,,,7.50,,\r\n", "3B", "", ',', false},
};

TEST(Roster, ReadsTheRostersSchoolsAndSpreadsheetsWrite) {
    for (const auto& c : rosterCases) {
        SCOPED_TRACE(c.what);
        Roster r = readRoster(c.bytes, c.classCode);
        EXPECT_EQ(c.students, taken(r));
        // Students and an error exclude each other: a case that expects "" must be refused with a
        // reason, and one that expects students must have no error.
        EXPECT_EQ(std::string(c.students).empty(), !r.error.empty()) << r.error;
        // For a refused roster the separator and header of the case are not compared, so changing
        // them there has no effect on the result.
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
    // Counts the students of both classes, but neither the header nor the blank line.
    EXPECT_EQ(3u, r.rows);
    ASSERT_EQ(2u, r.students.size());
    EXPECT_EQ(2u, r.students[0].line);
    EXPECT_EQ(5u, r.students[1].line);
    EXPECT_EQ((std::vector<std::string>{"3B", "4A"}), r.classes);

    Roster none = readRoster("Roepnaam;Klas\nEva;4A\nJan;4B\n", "3B");
    EXPECT_EQ("the roster has no student of class 3B (classes in it: 4A, 4B)", none.error);
    // No split literal is needed here, as J is not a hex digit.
    EXPECT_EQ("UTF-8 with BOM", readRoster("\xEF\xBB\xBFJan\n", "1").encoding);
    EXPECT_EQ("UTF-8", readRoster("Zoë\n", "1").encoding);
}

TEST(Roster, ReadsUtf16WithItsMark) {
    std::string bytes = "\xFF\xFE"; // little-endian, as spreadsheets write it
    for (char16_t c : std::u16string(u"Roepnaam\tAchternaam\r\nZo\u00EB\tVos\r\n")) {
        // The low byte goes first, to agree with the mark above: ë, U+00EB, becomes EB 00. The
        // zero bytes stay in the text because std::string keeps its own length.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    Roster r = readRoster(bytes, "1");
    EXPECT_EQ("UTF-16", r.encoding);
    EXPECT_EQ("|Zoë Vos", taken(r));
}

// Reads for class 3B with the columns in the order name, number, class. An empty one is left to
// the header, and most = 0 sets no limit.
Roster withColumns(const std::string& bytes, RosterColumns columns, std::size_t most = 0) {
    RosterOptions o;
    o.classCode = "3B";
    o.columns = std::move(columns);
    o.maxStudents = most;
    return readRoster(readTableBytes(bytes, "r.csv", TableOptions{}), o);
}

std::string notes(const Roster& r) {
    std::string out;
    for (const std::string& n : r.notes)
        out += n + "\n";
    return out;
}

TEST(Roster, TakesTheColumnsTheCommandLineNames) {
    const std::string unknown = "Code;Kind;Ouder;Groepje\nA1;Jan Bos;Piet Bos;3B\n"
                                "A2;Eva Smit;Ria Smit;4A\n";
    Roster refused = withColumns(unknown, {});
    EXPECT_EQ("no column of the roster is known as the name (its columns: 1 \"Code\", 2 "
              "\"Kind\", 3 \"Ouder\", 4 \"Groepje\"): say which with --name-column, and the "
              "others with --number-column and --class-column, by the header's text or by "
              "number from 1",
              refused.error);
    // Header texts match in either case. Naming GROEPJE as the class is what drops Eva Smit of 4A;
    // the next check leaves the class open and takes her too.
    EXPECT_EQ("A1|Jan Bos", taken(withColumns(unknown, {"Kind", "code", "GROEPJE"})));
    // By number: the header row is known by its texts all the same.
    EXPECT_EQ("A1|Jan Bos; A2|Eva Smit", taken(withColumns(unknown, {"2", "Code", ""})));
    // Only by number, a first row that may be a header is taken, and told.
    Roster byNumber = withColumns(unknown, {"2,3", "", ""});
    EXPECT_EQ("|Kind Ouder; |Jan Bos Piet Bos; |Eva Smit Ria Smit", taken(byNumber));
    EXPECT_NE(std::string::npos, notes(byNumber).find("line 1: the first row is taken as a "
                                                      "student (\"Kind Ouder\")"))
        << notes(byNumber);
    // A first row whose number column holds no number is the header.
    EXPECT_EQ("11|Jan Bos; 12|Eva Smit",
              taken(withColumns("Nr.;Wie\n11;Jan Bos\n12;Eva Smit\n", {"2", "1", ""})));
    EXPECT_NE(std::string::npos, withColumns(unknown, {"Naam", "", ""}).error.find(
                                     "the roster has no column \"Naam\" (its columns: 1 \"Code\""));
    EXPECT_NE(std::string::npos,
              withColumns(unknown, {"7", "", ""}).error.find("the roster has no column 7: it has 4"));
}

TEST(Roster, TellsRowsWithoutANameDoubledNumbersAndQuestionMarks) {
    Roster r = withColumns("Nummer;Roepnaam;Achternaam\r\n1;Jan;Bos\r\n2;;\r\n1;Eva;Smit\r\n"
                           "3;?ule;Y\xFDlmaz\r\n",
                           {});
    // A number used twice only leads to a note, and both students stay. The row without a name is
    // told and not taken.
    EXPECT_EQ("1|Jan Bos; 1|Eva Smit; 3|?ule Yýlmaz", taken(r));
    EXPECT_EQ("line 3: a row without a name is no student\n"
              "line 4: the student number 1 is that of line 2 too\n"
              "line 5: the name \"?ule Yýlmaz\" has a '?', which a spreadsheet writes for a "
              "letter that Windows-1252 lacks: save the roster as CSV (UTF-8) to keep that "
              "letter\n",
              notes(r));
    // A '?' of a UTF-8 roster is what was typed.
    EXPECT_EQ("", notes(withColumns("Naam\nWie?\n", {})));
}

TEST(Roster, StopsOnceTheClassHasMoreThanTheListHolds) {
    std::string bytes = "Naam;Klas\n";
    for (int i = 0; i < 100; ++i)
        bytes += "Leerling " + std::to_string(i) + (i % 2 == 0 ? ";3B\n" : ";4A\n");
    Roster r = withColumns(bytes, {}, 40);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(40u, r.students.size());
    // The even i are of 3B, so its 41st student is i = 80, on row 81. Only that one proves that
    // the class exceeds 40, which is why reading goes one student past the limit.
    EXPECT_EQ(81u, r.rows); // the 41st of the class is on the 81st row
    // The class has exactly 50 students, so a limit of 50 is reached but never passed.
    EXPECT_FALSE(withColumns(bytes, {}, 50).stopped);
}

TEST(Roster, ShortensANameAndKeepsTheSurname) {
    const struct {
        NameParts parts;
        const char* shortened;
    } cases[] = {
        {{"Daan", "de", "Boer"}, "Daan de Boer"},
        {{"Maximiliaan-Alexander", "de", "Vries"}, "M.-A. de Vries"},
        {{"Jan Willem Frederik", "", "Oosterhuis"}, "J.W.F. Oosterhuis"},
        {{"Johanna Wilhelmina", "van", "Dijk-Oosterhof"}, "van Dijk-Oosterhof"},
        {{"Maximiliaan", "van den", "Berg-Jansen"}, "M. v.d. Berg-Jansen"},
        {{"Anne-Sophie", "van", "Oldenbarnevelt"}, "van Oldenbarnevelt"},
        {{"Émile", "", "Ölçekçioğlu-Çelikkaya"}, "Ölçekçioğlu-Çelikkay"},
        {{"Jan", "", "Abcdefghij Klmnopqr Tuv"}, "Abcdefghij Klmnopqr"},
    };
    // The limit counts letters, not UTF-8 bytes: "Ölçekçioğlu-Çelikkaya" has 21 and loses just its
    // last one. A cut that would end in a space drops the space too, so the last case gives 19.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortened);
        EXPECT_EQ(c.shortened, shortenedName(c.parts, 20));
    }
    const NameParts jw{"Johanna Wilhelmina", "van", "Dijk-Oosterhof"};
    // Each step is taken only when the longer form does not fit. With both initials the name is 23
    // long and fits exactly; at 21 the second initial goes, and at 20, in the table above, the
    // first name goes altogether.
    EXPECT_EQ("J.W. van Dijk-Oosterhof", shortenedName(jw, 23));
    EXPECT_EQ("J. van Dijk-Oosterhof", shortenedName(jw, 21));
}

TEST(Roster, SplitsAWholeName) {
    const struct {
        const char *name, *first, *prefix, *last;
    } cases[] = {
        {"Daan de Boer", "Daan", "de", "Boer"},
        {"Anna van der Berg", "Anna", "van der", "Berg"},
        {"Jan Willem  Bos", "Jan Willem", "", "Bos"},
        {"Eva", "", "", "Eva"},
        {"Lotte in 't Veld", "Lotte", "in 't", "Veld"},
        {"De Vries", "De", "", "Vries"}, // a prefix needs a first name before it
    };
    // A single word is the surname, and the double space in "Jan Willem  Bos" leaves no trace in
    // the parts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameParts p = splitName(c.name);
        EXPECT_EQ(c.first, p.first);
        EXPECT_EQ(c.prefix, p.prefix);
        EXPECT_EQ(c.last, p.last);
    }
}

TEST(Roster, ClassKeys) {
    // Case, spaces around the code and a trailing underscore make no difference, so the 3b_ of a
    // list and the 3B of a roster compare as equal.
    EXPECT_EQ("3B", classKey("3b_"));
    EXPECT_EQ("3B", classKey(" 3B "));
    EXPECT_EQ("H4A", classKey("h4a"));
}

} // namespace
