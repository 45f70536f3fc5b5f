/*
 * Runs checkList on list texts built in memory and compares what comes back: the findings with
 * their line numbers, the refusal number, the loss flag and the counts of students and works. One
 * list without findings is put together from a header, its students and a closing separator, and
 * many cases change a single spot in it, so a finding can be traced to that change. The report is
 * flattened to text, one line per finding, and the expectations are written in that same form.
 * Further tests vary line ends and character sets, and check that many alike findings are summed
 * up.
 */
#include "tools/list/lists/list_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A list as the program writes it: two works, two students.
const std::string head = "SCHOOL:Lyceum Oost\r\nCURSUS:1992/93\r\nDOCENT:H. Leraar\r\n"
                         "VAK:NE\r\nKLAS:3B_\r\nWERK:,,,Proefwerk H1,Overhoring 2\r\n"
                         "WEGING:,,,10,5\r\nDATUM: 5/ 3/93,,, 8/ 2/93,26/ 2/93\r\n"
                         "--------------------\r\n";
const std::string students = "1,Leerling Een,,75,80\r\n2,Leerling Twee,,0,255\r\n";
const std::string separator = "--------------------\r\n";
const std::string good = head + students + separator;

// Replaces the first `from` in the good list by `to`.
std::string goodWith(const std::string& from, const std::string& to) {
    std::string text = good;
    // Only the first match changes, so `from` must be long enough to hit the spot meant. A text
    // that does not occur is told by the expectation, which does not stop the function; replace
    // then throws std::out_of_range, as npos lies beyond the end.
    std::size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return text.replace(at, from.size(), to);
}

// Gives a line such as "10 loss: text" for each finding, in the order of the report, and an empty
// string for a report without findings. The tables and the literal expectations depend on this
// exact form, so a change here has to be made there too.
std::string all(const CheckReport& r) {
    std::string out;
    for (const CheckFinding& f : r.findings)
        out += std::to_string(f.line) + (f.loss ? " loss: " : " note: ") + f.text + "\n";
    return out;
}

TEST(Check, AListTheProgramWroteIsFine) {
    CheckReport r = checkList(good);
    EXPECT_EQ("", all(r));
    EXPECT_FALSE(r.loss());
    EXPECT_EQ(2u, r.students);
    EXPECT_EQ(2u, r.works);
    // A list of students without works, as `kwanto-list new` writes it.
    EXPECT_EQ("", all(checkList("SCHOOL:\r\nCURSUS:\r\nDOCENT:\r\nVAK:NE\r\nKLAS:3B_\r\nWERK:,,\r\n"
                                "WEGING:,,\r\nDATUM:22/12/26,,\r\n--------------------\r\n"
                                "1,Daan de Boer,\r\n2,Eva,\r\n--------------------\r\n")));
}

// The rows are built during static initialization, so head, students, separator, good and goodWith
// must stay above the table: objects in one source file are initialized in the order of their
// definition.
const struct {
    const char* what;
    // The sizes are chosen just past a limit. The second work followed by 29 commas puts T31 in
    // column 2 + 29 = 31. Character 26 before the second student leaves that line, 24 bytes with
    // its line end, and the separator, 22 bytes: the 46 of the message. The grade 300 does not fit
    // in a byte, and 300 - 256 = 44.
    std::string file;
    std::string finding; // "line loss|note: text", or "" for none at all
    // The expected refusal number, 0 for a list that is not refused. It is compared apart from the
    // finding, so a row can quote one finding while the refusal comes from another, as where the
    // closing separator is lost as a side effect.
    std::uint8_t refusal;
} findingCases[] = {
    {"a name longer than 20", goodWith("Leerling Een", "Leerling Een van Houten-Smit"),
     "10 loss: the name \"Leerling Een van Houten-Smit\" has 28 characters: the list keeps the "
     "first 20 (\"Leerling Een van Hou\"), the rest is gone at the next save",
     0},
    {"an extra longer than 7", goodWith("1,Leerling Een,", "1,Leerling Een,dyslexie"),
     "10 loss: the extra \"dyslexie\" has 8 characters: the list keeps the first 7 (\"dyslexi\"), "
     "the rest is gone at the next save",
     0},
    {"a title longer than 20", goodWith("Proefwerk H1", "Proefwerk hoofdstuk 1 en 2"),
     "6 loss: the title \"Proefwerk hoofdstuk 1 en 2\" has 26 characters: the list keeps the first "
     "20 (\"Proefwerk hoofdstuk \"), the rest is gone at the next save",
     0},
    {"a header text cut to 20", goodWith("Lyceum Oost", "Scholengemeenschap Oost-Amsterdam"),
     "1 loss: the SCHOOL text \"Scholengemeenschap Oost-Amsterdam\" has 33 characters: the list "
     "keeps the first 20 (\"Scholengemeenschap O\"), the rest is gone at the next save",
     0},
    {"a header text that starts with an apostrophe", goodWith("Lyceum Oost", "'s-Hertogenbosch"),
     "1 loss: the SCHOOL text loses \"'\" in front: the program starts it at the first letter or "
     "digit",
     0},
    {"a field longer than 50", goodWith("Overhoring 2", std::string(55, 'a')),
     "6 loss: a field of 55 characters: the program reads its first 50 (\"" + std::string(50, 'a') +
         "\"), the rest is gone at the next save",
     0},
    {"more than 30 works", goodWith("Overhoring 2", "Overhoring 2" + std::string(29, ',') + "T31"),
     "6 loss: the line has 31 work columns: the program takes 30; column 31 is ignored, and gone "
     "at the next save",
     0},
    {"more than 30 grades", goodWith("1,Leerling Een,,75,80", "1,Leerling Een,,75,80" + std::string(29, ',') + "7"),
     "10 loss: more than 30 grades on a student line: \"MEER DAN 30 CIJFERS !!!\": the program "
     "refuses the list (FOUT NUMMER 106)",
     106},
    {"more than 40 students", [] {
         std::string s = head;
         for (int i = 1; i <= 41; ++i)
             s += std::to_string(i) + ",Leerling " + std::to_string(i) + ",,7\r\n";
         return s + separator;
     }(),
     "50 loss: a 41st student: \"MEER DAN 40 LEERLINGEN !!!\": the program refuses the list (FOUT "
     "NUMMER 106)",
     106},
    {"no separator after the header", "SCHOOL:Oost\r\nWERK:,,,A\r\n1,Jan,,7\r\n",
     "4 loss: no separator line (\"---\") after the header: the program refuses the list (FOUT "
     "NUMMER 3)",
     3},
    {"no closing separator", head + students,
     "12 loss: the students have no closing separator line (\"---\"): the program reads empty "
     "students up to the 41st and stops with \"MEER DAN 40 LEERLINGEN !!!\": the program refuses "
     "the list (FOUT NUMMER 106)",
     106},
    {"no students", head + separator,
     "10 loss: the list has no students: the program refuses the list (FOUT NUMMER 3)", 3},
    {"a grade of 150", goodWith(",0,255", ",150,255"),
     "11 note: the grade 150 (work 1) is no grade the program knows: it counts as no grade (it "
     "stays in the file)",
     0},
    {"a grade of 300", goodWith(",0,255", ",300,255"),
     "11 loss: the grade \"300\" (work 1) reads as 44 tenths", 0},
    {"a grade written with a comma is two fields", goodWith(",75,80", ",7.5,8.0"), "", 0},
    {"a question mark for the open grade", goodWith(",0,255", ",?,255"),
     "11 loss: the grade \"?\" (work 1) reads as no grade", 0},
    {"a weight that is no number", goodWith("10,5", "10,1.5"),
     "7 loss: the weight \"1.5\" of work 2 reads as 15", 0},
    {"a student line with two fields", goodWith("2,Leerling Twee,,0,255", "2,Leerling Twee"),
     "11 loss: a student line with two fields: the program takes the extra from the start of line 12",
     106}, // the closing separator became the extra
    {"an empty line among the students", goodWith("2,Leerling Twee", "\r\n2,Leerling Twee"),
     "11 loss: a student line with only one field: the program takes the name and the rest from "
     "line 12",
     0},
    {"two students with the same name", goodWith("Leerling Twee", "Leerling Een"),
     "11 note: two students named \"Leerling Een\", on lines 10 and 11", 0},
    {"a quoted name with a comma", goodWith("Leerling Een", "\"Boer, Daan\""),
     "10 loss: double quotes are dropped (\"Boer\"), and a comma inside quotes still separates "
     "fields",
     0},
    {"a lower case header tag", goodWith("DOCENT:H. Leraar", "docent:H. Leraar"),
     "3 loss: \"docent:H. Leraar\" is no header line the program knows (SCHOOL, CURSUS, DOCENT, "
     "VAK, KLAS, WERK, WEGING, DATUM, in capitals): ignored, and gone at the next save",
     0},
    {"a second school line", goodWith("CURSUS:1992/93", "SCHOOL:Lyceum"),
     "2 loss: a second SCHOOL line: it replaces line 1, which is gone at the next save", 0},
    {"grades beyond the works", goodWith(",75,80", ",75,80,65"),
     "10 loss: 1 grade beyond the 2 works of the list: gone at the next save", 0},
    {"text after the closing separator", good + "3,Laat,,70\r\n",
     "13 loss: the text after the closing separator line is not read, and gone at the next save", 0},
    {"character 26 in the middle", goodWith("2,Leerling Twee,,0,255\r\n", "\x1a" "2,Leerling Twee,,0,255\r\n"),
     "11 loss: character 26 ends the file for the program: the 46 bytes after it are not read, and "
     "gone at the next save",
     106}, // and with it the closing separator
    {"a tab in a name", goodWith("Leerling Een", "Leerling\tEen"),
     "10 loss: control characters (such as tabs) are dropped from \"LeerlingEen\"", 0},
    {"a bare LF in a name of a CR LF list", goodWith("Leerling Een", "Leerling\nEen"),
     "10 loss: a line feed without a carriage return does not end the line, since the file's "
     "lines end with CR LF: it is dropped and \"LeerlingEen\" goes on",
     0},
    {"Windows-1252 in a code page 437 list", goodWith("Leerling Een", "Zo\xEB"),
     "10 note: \"1,Zoδ,,75,80\" looks like Windows-1252 or Latin-1 (\"1,Zoë,,75,80\"), but the "
     "program reads code page 437 and shows it as written here",
     0},
    {"a work without a weight", goodWith("WEGING:,,,10,5", "WEGING:,,,10"),
     "7 note: work 2 has no weight: it counts in no average", 0},
};

TEST(Check, TellsEachFindingWithItsLine) {
    for (const auto& c : findingCases) {
        SCOPED_TRACE(c.what);
        CheckReport r = checkList(c.file);
        std::string got = all(r);
        // An empty finding needs its own branch: searching for just a line feed would demand a
        // finding instead of none. Otherwise other findings may stand beside the expected one, and
        // the added line feed makes sure its text ends where the row says.
        if (c.finding.empty())
            EXPECT_EQ("", got);
        else
            EXPECT_NE(std::string::npos, got.find(c.finding + "\n")) << got;
        EXPECT_EQ(c.refusal, r.refusal);
        // This looks at the whole report: a row that expects a note, or nothing, also fails when
        // any loss turns up beside it.
        EXPECT_EQ(c.finding.find(" loss: ") != std::string::npos, r.loss()) << got;
    }
}

TEST(Check, LinesEndInLineFeedsOrCarriageReturnsAlike) {
    std::string lf, cr;
    for (char c : good) {
        if (c != '\r')
            lf += c;
        if (c != '\n')
            cr += c;
    }
    EXPECT_EQ("", all(checkList(lf)));
    EXPECT_EQ("", all(checkList(cr)));
    CheckReport r = checkList(goodWith("Leerling Een", "Leerling Een van Houten-Smit"));
    // A file of LF line ends with one line ended by CR LF.
    std::string mixed;
    for (char c : goodWith("Leerling Een", "Leerling Een van Houten-Smit"))
        if (c != '\r')
            mixed += c;
    mixed.replace(mixed.find("\n2,"), 1, "\r\n");
    CheckReport m = checkList(mixed);
    ASSERT_EQ(1u, m.findings.size()) << all(m);
    EXPECT_EQ(10u, m.findings[0].line);
    EXPECT_EQ(all(r), all(m));
    // Lines that end in CR alone are counted and quoted line by line too.
    auto crOnly = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != '\n')
                out += c;
        return out;
    };
    EXPECT_EQ(all(r), all(checkList(crOnly(goodWith("Leerling Een", "Leerling Een van Houten-Smit")))));
    // The byte EB is δ in code page 437 and ë in Latin-1, so the quoted line shows both readings.
    EXPECT_EQ("10 note: \"1,Zo\u03b4,,75,80\" looks like Windows-1252 or Latin-1 (\"1,Zo\u00eb,,75,80\"), "
              "but the program reads code page 437 and shows it as written here\n",
              all(checkList(crOnly(goodWith("Leerling Een", "Zo\xEB")))));
    EXPECT_EQ("13 loss: the text after the closing separator line is not read, and gone at the "
              "next save\n",
              all(checkList(crOnly(good + "3,Laat,,70\r\n"))));
}

TEST(Check, UnicodeLists) {
    // A UTF-8 list counts its characters: a 20-letter name with accents fits.
    std::string utf8 = goodWith("Leerling Een", "Zoë Daniël Çelik-Müş");
    // The name has 20 characters but 25 bytes in UTF-8, as five of its letters take two bytes
    // each; a limit counted in bytes would cut it.
    EXPECT_EQ("", all(checkList(utf8)));
    // The byte order mark stands right before SCHOOL and must not keep that header tag from being
    // known.
    EXPECT_EQ("", all(checkList("\xEF\xBB\xBF" + utf8)));
    std::string longer = goodWith("Leerling Een", "Zoë Daniël Çelik-Müşü");
    EXPECT_EQ("10 loss: the name \"Zoë Daniël Çelik-Müşü\" has 21 characters: the list keeps the "
              "first 20 (\"Zoë Daniël Çelik-Müş\"), the rest is gone at the next save\n",
              all(checkList(longer)));
    // UTF-8 in a file that is not UTF-8 as a whole: code page 437, told.
    std::string mixed = goodWith("Leerling Een", "Zoë");
    mixed = mixed.replace(mixed.find("Leerling Twee"), 13, "Zo\x89");
    CheckReport r = checkList(mixed);
    ASSERT_EQ(1u, r.findings.size()) << all(r);
    EXPECT_EQ(10u, r.findings[0].line);
    EXPECT_FALSE(r.loss());
    EXPECT_NE(std::string::npos, r.findings[0].text.find("is UTF-8 (\"1,Zoë,,75,80\")")) << all(r);
}

TEST(Check, TheCharacterSetIsThatOfTheTextBeforeCharacter26) {
    // Bytes after the text's end do not make a UTF-8 list code page 437.
    std::string utf8 = goodWith("Leerling Een", "Zoë Çelik") + "\x1a" "Zo\x89 \xff\r\n";
    CheckReport r = checkList(utf8);
    ASSERT_EQ(1u, r.findings.size()) << all(r);
    EXPECT_NE(std::string::npos, r.findings[0].text.find("character 26 ends the file")) << all(r);
}

TEST(Check, ManyFindingsOfOneKindAreCounted) {
    std::string s = head;
    // Thirty lines, 10 to 39, each have a question mark as grade. The summary counts 20 of them,
    // which leaves 30 - 20 = 10. The students also share one name, which can add findings of
    // another kind, so the report is searched and not compared whole.
    for (int i = 1; i <= 30; ++i)
        s += std::to_string(i) + ",Leerling,,?\r\n";
    CheckReport r = checkList(s + separator);
    std::string got = all(r);
    EXPECT_NE(std::string::npos, got.find("and 20 more like line 10")) << got;
}

} // namespace
