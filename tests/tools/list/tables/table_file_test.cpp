/*
 * Checks how tables are read from CSV, TSV, plain text, XLSX and ODS, first from bytes in memory
 * through read() and then from files that a fixture makes on disk. Tests flatten a Table with
 * rowsOf() and notesOf(), so that one comparison covers cells, line numbers and remarks. Refusals
 * are expected as a text in the table's error, with no rows beside it. Later tests cover reading
 * only the head of a long file, the row limit, and noValue(), which explains why a workbook cell
 * holds nothing usable.
 */
#include "tools/list/tables/table_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

// Rows as "line:cell|cell" joined by "; ".
std::string rowsOf(const Table& t) {
    std::string out;
    for (const TableRow& r : t.rows) {
        // The number is the row's own line in the file or sheet, so blank rows that were left out
        // show as a gap: "1:a|b; 4:x|y".
        out += (out.empty() ? "" : "; ") + std::to_string(r.line) + ":";
        // Empty cells stay visible: a row of 1 and two empty cells reads "1||", so a lost or added
        // cell changes the text.
        for (std::size_t i = 0; i < r.cells.size(); ++i)
            out += (i == 0 ? "" : "|") + r.cells[i];
    }
    return out;
}

std::string notesOf(const Table& t) {
    // Each note ends in a line end, also the last, so a comparison with the full text has to
    // include it.
    std::string out;
    for (const std::string& n : t.notes)
        out += n + "\n";
    return out;
}

// The default name suits cases where only the bytes matter. The name does count for some files:
// text bytes under a name in .xlsx are refused further down.
Table read(const std::string& bytes, const std::string& name = "roster.csv") {
    return readTableBytes(bytes, name, TableOptions{});
}

// Cases after csv-spectrum's files (written out here), and what rosters from
// schools and spreadsheets hold.
const struct {
    const char* what;
    // Built from a literal without a length, so the bytes end at the first NUL. Cases that need
    // NUL bytes stand in other tests, which pass the length.
    std::string bytes;
    const char* rows;
    // 0 where the text has no separator and each line is one field.
    char separator;
    const char* note; // a part of the notes, "" for none
} csvCases[] = {
    {"comma in quotes", "first,last,address,city,zip\nJohn,Doe,120 any st.,\"Anytown, WW\",08123\n",
     "1:first|last|address|city|zip; 2:John|Doe|120 any st.|Anytown, WW|08123", ',', ""},
    {"escaped quotes", "a,b\n1,\"ha \"\"ha\"\" ha\"\n3,4\n", "1:a|b; 2:1|ha \"ha\" ha; 3:3|4", ',',
     ""},
    {"empty fields", "a,b,c\n1,\"\",\"\"\n2,3,4\n", "1:a|b|c; 2:1||; 3:2|3|4", ',', ""},
    {"simple CR LF", "a,b,c\r\n1,2,3\r\n", "1:a|b|c; 2:1|2|3", ',', ""},
    {"json in a field", "key,val\n1,\"{\"\"type\"\": \"\"Point\"\"}\"\n",
     "1:key|val; 2:1|{\"type\": \"Point\"}", ',', ""},
    {"newlines in quotes: a blank each, and told", "a,b\n1,\"x\ny\"\n2,z\n",
     "1:a|b; 2:1|x y; 4:2|z", ',', "lines 2-3: a quoted field runs over 2 lines"},
    {"utf8 and semicolons", "Roepnaam;Achternaam\nZoë;Çelik\n", "1:Roepnaam|Achternaam; 2:Zoë|Çelik",
     ';', ""},
    {"tabs, blank rows left out, cells trimmed", "a\tb\n\n \t \n  x \t y\n",
     "1:a|b; 4:x|y", '\t', ""},
    {"a lone CR inside a row is a blank", "Roepnaam;Achternaam\r\nJan\rWillem;Bos\r\nEva;Smit\r\n",
     "1:Roepnaam|Achternaam; 2:Jan Willem|Bos; 3:Eva|Smit", ';', ""},
    {"CR alone ends the lines of a file without LF", "a;b\rc;d\r", "1:a|b; 2:c|d", ';', ""},
    {"a quote never closed is a character",
     "Roepnaam,Achternaam\n\"Jan,Bos\nEva,Smit\nPiet,Puk\n",
     "1:Roepnaam|Achternaam; 2:\"Jan|Bos; 3:Eva|Smit; 4:Piet|Puk", ',',
     "line 2: a quote opens a field that no quote closes"},
    {"C1 and bidi controls taken out",
     "Roepnaam;Achternaam\nJan\xC2\x9B" "31m;\xE2\x80\xAE" "Bos\xE2\x81\xA6\n",
     "1:Roepnaam|Achternaam; 2:Jan31m|Bos", ';',
     "line 2: control or bidi characters taken out of the text, now \"Jan31m\""},
    {"C0 controls taken out", "a;b\nx\x1B[2J;y\x07\n", "1:a|b; 2:x[2J|y", ';', "line 2"},
    {"plain text, one field a line, quotes kept", "Daan de Boer\n\"Eva\" Smit\n",
     "1:Daan de Boer; 2:\"Eva\" Smit", 0, ""},
    {"Windows-1252", "Roepnaam;Achternaam\r\nZo\xEB;M\xFCller\r\n",
     "1:Roepnaam|Achternaam; 2:Zoë|Müller", ';', ""},
    {"a byte that Windows-1252 lacks", "a;b\r\nx\x81y;\xE9\r\n", "1:a|b; 2:x?y|é", ';',
     "line 2: a byte that is no character of Windows-1252"},
};

TEST(TableFile, ReadsCsvAsSpreadsheetsAndSchoolsWriteIt) {
    for (const auto& c : csvCases) {
        SCOPED_TRACE(c.what);
        Table t = read(c.bytes);
        // None of these oddities may refuse the file: stray quotes, control characters and bytes
        // without a meaning are mended or kept, and told in a note.
        EXPECT_EQ("", t.error);
        EXPECT_EQ(c.rows, rowsOf(t));
        EXPECT_EQ(c.separator, t.separator);
        // An empty note demands that there are no notes at all, so a needless warning on a clean
        // file fails as well.
        if (*c.note == 0)
            EXPECT_EQ("", notesOf(t));
        else
            EXPECT_NE(std::string::npos, notesOf(t).find(c.note)) << notesOf(t);
    }
}

TEST(TableFile, TellsKindAndEncoding) {
    const struct {
        // The UTF-16 cases pass their length, since a literal with NUL bytes would otherwise end
        // at the first one. Two of them have no mark: there only the place of the NUL bytes, after
        // or before each letter, tells the byte order.
        std::string bytes;
        const char *kind, *encoding;
    } cases[] = {
        {"a,b\n", "CSV", "UTF-8"},
        {"\xEF\xBB\xBF" "a;b\n", "CSV", "UTF-8 with BOM"},
        {"a\tb\n", "TSV", "UTF-8"},
        {"Jan\n", "text", "UTF-8"},
        {"Zo\xEB\n", "text", "Windows-1252"},
        {std::string("\xFF\xFE" "a\0;\0b\0\n\0", 10), "CSV", "UTF-16"},
        {std::string("a\0;\0b\0\n\0", 8), "CSV", "UTF-16"},
        {std::string("\0a\0;\0b\0\n", 8), "CSV", "UTF-16"},
    };
    for (const auto& c : cases) {
        Table t = read(c.bytes);
        // The cases have no names, so the rows that were read serve to tell them apart in a
        // failure.
        SCOPED_TRACE(rowsOf(t));
        EXPECT_EQ("", t.error);
        EXPECT_EQ(c.kind, t.kind);
        EXPECT_EQ(c.encoding, t.encoding);
    }
    // The mark FE FF puts the high byte first. The text also has no line end, and its last row
    // must be read all the same.
    EXPECT_EQ("1:a|b", rowsOf(read(std::string("\xFE\xFF\0a\0;\0b", 8))));
}

TEST(TableFile, AUtf16UnitThatIsNoCharacterBecomesTheReplacementCharacter) {
    // A surrogate without its other half is one unit of two bytes: the
    // letters after it are read as they were written.
    const struct {
        const char* what;
        // The length is counted by hand and must follow any change to the text. The first case has
        // 2 bytes of mark and 9 units of 2 bytes, so 20.
        std::string bytes;
        const char* rows;
    } cases[] = {
        {"a high surrogate alone, little-endian with the mark",
         std::string("\xFF\xFE" "E\0v\0\x00\xD8" "a\0 \0S\0m\0i\0t\0", 20), "1:Ev\xEF\xBF\xBD" "a Smit"},
        {"a high surrogate alone, big-endian with the mark",
         std::string("\xFE\xFF\0E\0v\xD8\x00\0a\0 \0S\0m\0i\0t", 20), "1:Ev\xEF\xBF\xBD" "a Smit"},
        {"a low surrogate alone, without the mark",
         std::string("E\0v\0\x00\xDC" "a\0 \0S\0m\0i\0t\0", 18), "1:Ev\xEF\xBF\xBD" "a Smit"},
        {"a high surrogate at the end", std::string("\xFF\xFE" "E\0v\0a\0\x3D\xD8", 10),
         "1:Eva\xEF\xBF\xBD"},
        {"an odd byte at the end", std::string("\xFF\xFE" "E\0v\0a\0b", 9), "1:Eva\xEF\xBF\xBD"},
        {"the mark, then a surrogate alone, then the rest in its order",
         std::string("\xFF\xFE" "\x00\xDC" "J\0a\0n\0\n\0\x00\xD8" "E\0v\0a\0", 20),
         "1:\xEF\xBF\xBD" "Jan; 2:\xEF\xBF\xBD" "Eva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t = read(c.bytes);
        EXPECT_EQ("", t.error);
        // Also for the case without a mark: one broken unit must not make the reader take the
        // bytes for another encoding.
        EXPECT_EQ("UTF-16", t.encoding);
        EXPECT_EQ(c.rows, rowsOf(t));
        // Compared in full, so there is one note for the whole file, however many units were
        // replaced: the last case replaces two and still gets one.
        EXPECT_EQ("UTF-16 that holds no character in places: each became \xEF\xBF\xBD\n",
                  notesOf(t));
    }
    // Both halves together are the one character they make.
    Table pair = read(std::string("\xFF\xFE" "E\0\x3D\xD8\x00\xDE" "a\0", 10));
    // The halves D83D and DE00 give 10000 + (3D << 10) + 200 in hexadecimal, which is 1F600, or F0
    // 9F 98 80 in UTF-8. A valid pair leaves no note.
    EXPECT_EQ("1:E\xF0\x9F\x98\x80" "a", rowsOf(pair));
    EXPECT_EQ("", notesOf(pair));
}

TEST(TableFile, RefusesFilesThatAreNoTable) {
    const struct {
        std::string bytes;
        // A part of the expected error. It also names the case in the trace, and one value decides
        // below whether the advice is checked.
        const char* what;
    } cases[] = {
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12), "(.xls)"},
        {"%PDF-1.4\n%\xE2\xE3\n1 0 obj\n", "a PDF document"},
        {std::string("Jan\0Bos\n", 8), "NUL bytes"},
        {"<html><body><table><tr><td>Jan</td></tr></table>", "a web page"},
        {"  <?xml version=\"1.0\"?><Workbook>", "a web page or XML file"},
        {"PK\x03\x04garbage", "cannot be opened"},
    };
    for (const auto& c : cases) {
        Table t = read(c.bytes);
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(t.rows.empty());
        EXPECT_NE(std::string::npos, t.error.find(c.what)) << t.error;
        // The bytes that start as a ZIP archive but cannot be opened get an error of their own,
        // and the advice to save as CSV is not asked of it.
        if (std::string(c.what) != "cannot be opened") {
            EXPECT_NE(std::string::npos, t.error.find("save it as CSV (UTF-8)")) << t.error;
        }
    }
    // The bytes alone would be a good CSV row. The name says workbook, and that is enough to
    // refuse them.
    Table t = read("Jan;Bos\n", "klas.xlsx");
    EXPECT_NE(std::string::npos, t.error.find("save it as CSV (UTF-8)")) << t.error;
}

TEST(TableFile, RefusesALineLongerThanARosterHas) {
    std::string bytes = "a;b\n1;" + std::string(maxLineBytes, 'x') + "\n";
    Table t = read(bytes);
    EXPECT_TRUE(t.rows.empty());
    EXPECT_NE(std::string::npos, t.error.find("line 2 is longer than 8 KB")) << t.error;
    // With 10 bytes less filler the line is maxLineBytes - 8 long and passes, so the limit is
    // tested closely from both sides.
    EXPECT_EQ("", read("a;b\n1;" + std::string(maxLineBytes - 10, 'x') + "\n").error);
}

TEST(TableFile, BytesThatAreNoUtf8AfterTheMarkEachBecomeAQuestionMark) {
    // Among them the old five-byte form, which is no UTF-8 today.
    Table t = read("\xEF\xBB\xBFNaam\nAl\xFB\x81\x81\x81\x81x\nZo\xC3\xAB\xC3\n");
    // The mark settles the encoding. Without it, bytes that are no UTF-8 would make the text
    // Windows-1252, as "Zo\xEB" does above; here the bad bytes are replaced instead.
    EXPECT_EQ("UTF-8 with BOM", t.encoding);
    EXPECT_EQ("1:Naam; 2:Al?????x; 3:Zo\xC3\xAB?", rowsOf(t));
}

TEST(TableFile, StopsAfterTheRowsAsked) {
    TableOptions o;
    o.maxRows = 2;
    Table t = readTableBytes("a\n\nb\nc\nd\n", "x.txt", o);
    EXPECT_EQ("1:a; 3:b", rowsOf(t));
    EXPECT_TRUE(t.stopped);
    // The text has exactly four filled rows. Reaching the limit with nothing left is not stopping
    // early, so the flag stays false.
    o.maxRows = 4;
    EXPECT_FALSE(readTableBytes("a\n\nb\nc\nd\n", "x.txt", o).stopped);
    // Blank rows among the first records do not hide rows after them, and
    // what lies past the rows asked is not read: a line too long there.
    o.maxRows = 2;
    t = readTableBytes("a\n\n\n\n\nb\nc\n", "x.txt", o);
    EXPECT_EQ("1:a; 6:b", rowsOf(t));
    EXPECT_TRUE(t.stopped);
    // The line that is too long is the fourth. With two rows asked it is never reached, and so it
    // cannot refuse the file.
    t = readTableBytes("a;1\nb;2\nc;3\n" + std::string(maxLineBytes + 1, 'x') + "\n", "x.csv", o);
    EXPECT_EQ("", t.error);
    EXPECT_TRUE(t.stopped);
    // 0 means no limit: the same bytes are now read to their end, and the long line refuses them.
    o.maxRows = 0;
    EXPECT_NE("", readTableBytes("a;1\nb;2\nc;3\n" + std::string(maxLineBytes + 1, 'x') + "\n",
                                 "x.csv", o).error);
}

TEST(TableFile, QuotesALongTextInPart) {
    EXPECT_EQ("Jan", quotedPart("Jan"));
    EXPECT_EQ(std::string(60, 'e'), quotedPart(std::string(60, 'e')));
    // Exactly 60 characters stay whole, as checked before; the 61st is replaced by the ellipsis,
    // not kept beside it.
    EXPECT_EQ(std::string(60, 'e') + "…", quotedPart(std::string(61, 'e')));
    // Each é takes two bytes, so a cut counted in bytes would stop after 30 of them, and one at an
    // odd byte would split a character.
    std::string accents;
    for (int i = 0; i < 70; ++i)
        accents += "é";
    EXPECT_EQ(120u + 3u, quotedPart(accents).size()); // 60 characters of 2 bytes, then "…"
}

// Fixture for the tests that need a real file. Workbooks and archives come from make(), plain
// files from writeFile().
class TableFileOnDisk : public TempDirTest {
  protected:
    // Runs write_table.py (openpyxl, or Python's zipfile) to make `path`.
    void make(const std::string& path, const std::string& json) {
        // Path and JSON each stand between single quotes for the shell, so neither may hold a
        // single quote itself. Backslashes pass unchanged, which lets JSON escapes reach the
        // script. KWANTO_TEST_DATA must be a string literal, as it is joined to its neighbours by
        // the compiler.
        std::string command = "/usr/bin/python3 " KWANTO_TEST_DATA "/tools/list/write_table.py '" +
                              path + "' '" + json + "'";
        // A failed ASSERT returns from make() alone; the test that called it records the failure
        // and goes on.
        ASSERT_EQ(0, std::system(command.c_str())) << command;
    }
};

TEST_F(TableFileOnDisk, RefusesAFileLargerThanATableBeforeReadingIt) {
    // A file of holes: its size says it all, so none of it needs reading.
    FILE* f = std::fopen("big.csv", "w");
    ASSERT_NE(nullptr, f);
    // One byte more than allowed, the smallest size that must be refused.
    ASSERT_EQ(0, ::ftruncate(fileno(f), static_cast<off_t>(maxTableBytes + 1)));
    std::fclose(f);
    Table t = readTableFile("big.csv", TableOptions{});
    EXPECT_NE(std::string::npos, t.error.find("more than 4 MB")) << t.error;
    // A directory has a name that exists but is no regular file, and has to be told as such.
    EXPECT_NE(std::string::npos, readTableFile(".", TableOptions{}).error.find("regular"));
    EXPECT_NE("", readTableFile("missing.csv", TableOptions{}).error);
    // A small good file under the same options shows that the refusals above come from the files
    // and not from the way they are read.
    writeFile("ok.csv", "Jan;Bos\n");
    EXPECT_EQ("1:Jan|Bos", rowsOf(readTableFile("ok.csv", TableOptions{})));
}

// A roster's head read in place of the whole file: kept only where the rest
// of the file cannot change its rows, else told as unsettled.
TEST_F(TableFileOnDisk, ReadsTheHeadOfALongFileWhereTheRestCannotChangeIt) {
    // Puts `first` in as it is, then n lines "Leerling 1", "Leerling 2" and so on, each followed
    // by `rest`. `first` has to bring its own line end, or it runs into the first numbered line.
    auto lines = [](const std::string& first, std::size_t n, const std::string& rest) {
        std::string text = first;
        for (std::size_t i = 1; i <= n; ++i)
            text += "Leerling " + std::to_string(i) + rest + "\n";
        return text;
    };
    // With the line end, a line takes 11 to 14 bytes and the whole 68893, about four times the
    // head of 16384 bytes used below.
    const std::string plain = lines("", 5000, "");
    auto utf16 = [](const std::string& ascii) {
        std::string wide;
        // The braces make a text of two characters, the letter and a NUL, which is little-endian
        // UTF-16 for ASCII. Round brackets would mean a count and a character instead.
        for (char c : ascii)
            wide += std::string{c, '\0'};
        return wide;
    };
    const struct {
        const char* what;
        std::string bytes;
        // True where the head cannot vouch for its rows: the encoding, an open quote or a line cut
        // off may depend on what follows.
        bool unsettled;
        bool wholeRefused = false; // the whole file is no table: what the head does not see
    } cases[] = {
        {"names in ASCII", plain, false},
        {"a header and a class column", lines("Naam;Klas\n", 5000, ";3B"), false},
        {"the UTF-8 mark", "\xEF\xBB\xBF" + lines("Zo\xC3\xAB\n", 5000, ""), false},
        {"a NUL byte after the head", plain + std::string("\0\n", 2), false, true},
        {"UTF-8 without the mark: the rest may make it Windows-1252",
         lines("Zo\xC3\xAB\n", 5000, ""), true},
        {"Windows-1252 in the head", lines("Zo\xEB\n", 5000, ""), true},
        {"a quote that the head does not close", lines("Naam;Klas\n\"Jan;3B\n", 5000, ";3B") + "\"\n",
         true},
        {"rows too long for the first rows to fit",
         lines("", 2000, ";" + std::string(1000, 'x')), true},
        {"no line end in the head", std::string(70000, 'x') + "\n", true},
        {"a workbook", "PK\x03\x04" + plain, true},
        {"UTF-16 without its mark", utf16(plain), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("roster.txt", c.bytes);
        TableOptions o;
        // A hundred of the plain lines take 1192 bytes and fit the head easily. In the case with
        // rows of over 1000 bytes only about 16 fit, so the head runs out before the rows asked
        // are there and stays unsettled.
        o.maxRows = 100;
        o.headBytes = 16 << 10;
        Table head = readTableFile("roster.txt", o);
        EXPECT_EQ(c.unsettled, head.unsettled);
        // For an unsettled head nothing but the flag is checked: its rows are not to be relied on.
        if (c.unsettled)
            continue;
        // The head gives the 100 rows asked while the file has more, so it reports that it
        // stopped.
        EXPECT_TRUE(head.stopped);
        EXPECT_EQ("", head.error);
        // The rows are those of the whole file.
        o.headBytes = 0;
        // A head size of 0 turns the shortcut off. The limit of 100 rows still holds, which is why
        // both tables can be compared row by row.
        Table whole = readTableFile("roster.txt", o);
        if (c.wholeRefused) {
            // Read whole, the file is refused as no text; its head has the
            // rows of the same file without the NUL byte.
            EXPECT_NE(std::string::npos, whole.error.find("NUL")) << whole.error;
            // Replaces the file under the same name; the comparisons after this then use the
            // readable one.
            writeFile("roster.txt", plain);
            whole = readTableFile("roster.txt", o);
        }
        // Equal rows include equal line numbers, so a head that split or skipped a line would show
        // here.
        EXPECT_EQ(rowsOf(whole), rowsOf(head));
        EXPECT_EQ(whole.separator, head.separator);
        EXPECT_EQ(whole.encoding, head.encoding);
    }
    // A file no larger than the head is read whole, as it is.
    writeFile("short.txt", lines("", 20, ""));
    // The 20 lines take 231 bytes, less than the head, and are fewer than the rows asked. Neither
    // limit is reached, so both flags must stay false.
    TableOptions o;
    o.maxRows = 100;
    o.headBytes = 16 << 10;
    Table t = readTableFile("short.txt", o);
    EXPECT_FALSE(t.unsettled);
    EXPECT_FALSE(t.stopped);
    EXPECT_EQ(20u, t.rows.size());
}

TEST_F(TableFileOnDisk, ReadsAWorkbookThatOpenpyxlWrote) {
    make("klas.xlsx", R"({"sheets": [
        {"name": "Verborgen", "hidden": true, "rows": [["niet dit blad"]]},
        {"name": "Leerlingen", "rows": [["Stamnummer", "Roepnaam", "Achternaam", "Cijfer"],
                                        [1021, "Zoë", "Jansen", 7.5],
                                        [],
                                        [123456789, "Daan", "de Boer", 10.0],
                                        [null, "Eva\u202e", null, 0.1]]},
        {"name": "Tweede", "rows": [["Naam"], ["Piet Puk"]]}]})");
    Table t = readTableFile("klas.xlsx", TableOptions{});
    ASSERT_EQ("", t.error);
    EXPECT_EQ("XLSX", t.kind);
    EXPECT_EQ(0, t.separator);
    EXPECT_EQ("1:Stamnummer|Roepnaam|Achternaam|Cijfer; 2:1021|Zoë|Jansen|7.5; "
              "4:123456789|Daan|de Boer|10; 5:|Eva||0.1",
              rowsOf(t));
    EXPECT_NE(std::string::npos, notesOf(t).find("line 5: control or bidi")) << notesOf(t);

    TableOptions o;
    // The sheet is called Tweede: case does not matter in the name asked for.
    o.sheet = "tweede";
    EXPECT_EQ("1:Naam; 2:Piet Puk", rowsOf(readTableFile("klas.xlsx", o)));
    o.sheet = "Derde";
    Table missing = readTableFile("klas.xlsx", o);
    // The list of sheets includes the hidden one, in the workbook's order, since a hidden sheet
    // can be asked for by name as well.
    EXPECT_NE(std::string::npos,
              missing.error.find("no sheet \"Derde\" (its sheets: \"Verborgen\", "
                                 "\"Leerlingen\", \"Tweede\")"))
        << missing.error;
    // Back to the choice of the first visible sheet, or the name that does not exist would refuse
    // the file again.
    o.sheet.clear();
    o.maxRows = 2;
    Table two = readTableFile("klas.xlsx", o);
    EXPECT_EQ(2u, two.rows.size());
    EXPECT_TRUE(two.stopped);
}

TEST_F(TableFileOnDisk, ReadsInlineStringsAndRichText) {
    make("hand.xlsx", R"({"inline": [["Nummer", "Naam"], ["#1.5E3", "~Jan /Bos"], ["#7", "Eva"]]})");
    Table t = readTableFile("hand.xlsx", TableOptions{});
    ASSERT_EQ("", t.error);
    // The signs #, ~ and / in the JSON do not come back in the cells. The number 1.5E3 is written
    // out as 1500, and the rich text is joined to one name.
    EXPECT_EQ("1:Nummer|Naam; 2:1500|Jan Bos; 3:7|Eva", rowsOf(t));
}

TEST_F(TableFileOnDisk, KeepsWhatACellWithoutAValueHoldsAndOfWhatKind) {
    // Cells as libraries and spreadsheets store them, written by hand where
    // openpyxl writes none such: a formula without any value, one with an
    // empty value (as openpyxl saves "=1+2"), a text formula that computed
    // an empty text, one with its value; truth and error values; numbers
    // that are none; whole numbers of more digits than a double holds.
    make("cellen.xlsx", R"({"inline": [
        ["<c r=\"@\"><f>1+2</f></c>", "<c r=\"@\"><f>1+2</f><v></v></c>",
         "<c r=\"@\" t=\"str\"><f>\"\"</f><v></v></c>", "<c r=\"@\"><f>1+2</f><v>3</v></c>"],
        ["<c r=\"@\" t=\"b\"><v>1</v></c>", "<c r=\"@\" t=\"b\"><v>0</v></c>",
         "<c r=\"@\" t=\"e\"><v>#REF!</v></c>", "<c r=\"@\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"],
        ["#nan", "#inf", "#-INF", "#1e999", "nan", "#7,5"],
        ["#1234567890123456789", "#12345.0", "#1.2345E4", "#6.7999999999999998", "#-0.0",
         "#1.5E-3", "#00123", "#123456789012345678901234567890123456789012345"]]})");
    Table t = readTableFile("cellen.xlsx", TableOptions{});
    ASSERT_EQ("", t.error);
    // The whole number of 19 digits lies above 2^53, where a double can no longer hold each
    // integer, and still keeps all its digits. The one of 45 digits is shortened to 15 significant
    // ones. 6.7999999999999998 becomes 6.8, and leading zeros and the sign of -0.0 go.
    EXPECT_EQ("1:=1+2|=1+2||3; 2:TRUE|FALSE|#REF!|#DIV/0!; 3:nan|inf|-INF|1e999|nan|7,5; "
              "4:1234567890123456789|12345|12345|6.8|0|0.0015|123|1.23456789012346e+44",
              rowsOf(t));
    const struct {
        // Both count from 0 and index the table, while the message counts as a spreadsheet does:
        // row 1, column 2 is cell C2.
        std::size_t row, column;
        const char* why; // "" for a value
    } cells[] = {
        {0, 0, "sheet \"Lijst\", cell A1 holds a formula without its value (=1+2): open the "
               "workbook in a spreadsheet and save it there, which stores the values"},
        {0, 1, "sheet \"Lijst\", cell B1 holds a formula without its value (=1+2)"},
        {0, 2, ""},
        {0, 3, ""},
        {1, 0, "sheet \"Lijst\", cell A2 holds the truth value TRUE, which is no grade, name or "
               "number"},
        {1, 1, "cell B2 holds the truth value FALSE"},
        {1, 2, "sheet \"Lijst\", cell C2 holds the error value #REF! instead of a value"},
        {1, 3, "cell D2 holds the error value #DIV/0!"},
        {2, 0, "sheet \"Lijst\", cell A3 holds nan, which is no number"},
        {2, 1, "cell B3 holds inf, which is no number"},
        {2, 2, "cell C3 holds -INF, which is no number"},
        {2, 3, "cell D3 holds 1e999, which is no number"},
        {2, 4, ""}, // the text "nan" is a text as any other
        {2, 5, ""}, // and so is a number's <v> that holds no number: it is read as its text
        {3, 0, ""},
        {3, 7, ""},
        {3, 9, ""}, // beyond the row's end
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // The cell's text alone cannot decide: "nan" is refused as a number in A3 and accepted as
        // a text in E3. The reason thus has to come from what the reader kept about the cell, not
        // from its text.
        std::string why = noValue(t, t.rows[c.row], c.column);
        if (*c.why == 0)
            EXPECT_EQ("", why);
        else
            EXPECT_NE(std::string::npos, why.find(c.why)) << why;
    }
    // A CSV file's cells are texts, whatever they say.
    Table csv = read("Naam;Cijfer\nTRUE;#REF!\n=1+2;nan\n");
    // The same texts that are marked in a workbook get no reason here, as a CSV file does not say
    // what kind a cell is.
    for (const TableRow& r : csv.rows)
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ("", noValue(csv, r, i));
}

TEST_F(TableFileOnDisk, RefusesAWorkbookWhoseCellNamesATextItDoesNotHave) {
    // The workbook has one shared text, so only index 0 exists. 1 is the first beyond it;
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, giving "Naam" without an error; x
    // and -1 are no index at all.
    for (const char* index : {"1", "4294967296", "x", "-1"}) {
        SCOPED_TRACE(index);
        make("kapot.xlsx", std::string(R"({"strings": ["Naam"], "inline": [
            ["<c r=\"@\" t=\"s\"><v>0</v></c>"], ["Jan", "<c r=\"@\" t=\"s\"><v>)") + index +
                               R"(</v></c>"]]})");
        Table t = readTableFile("kapot.xlsx", TableOptions{});
        EXPECT_TRUE(t.rows.empty());
        // The index is quoted as the file wrote it, and the cell is named by its place. One bad
        // reference refuses the whole workbook, also the good cells before it.
        EXPECT_EQ(std::string("sheet \"Lijst\", cell B2 refers to text ") + index +
                      " of the workbook, which has 1: the workbook is broken",
                  t.error);
    }
}

TEST_F(TableFileOnDisk, RefusesACellFarToTheRight) {
    // Every row as wide as its last cell: a cell at the sheet's last column
    // would make each row of a small file take half a megabyte.
    make("far.xlsx", R"({"inline": [["Naam", "=XFD1=x"], ["Jan"]]})");
    // XFD is column 16384, sixteen times the widest column allowed.
    Table t = readTableFile("far.xlsx", TableOptions{});
    EXPECT_TRUE(t.rows.empty());
    EXPECT_EQ("row 1 of the sheet has a cell beyond column 1024: this is no roster or results "
              "file",
              t.error);
    // AMJ is 1 * 676 + 13 * 26 + 10 = 1024, the last column that is accepted.
    make("near.xlsx", R"({"inline": [["Naam", "=AMJ1=x"], ["Jan"]]})");
    Table near = readTableFile("near.xlsx", TableOptions{});
    EXPECT_EQ("", near.error);
    ASSERT_EQ(2u, near.rows.size());
    // The row is filled up to its last cell: "Naam", 1022 empty cells and "x".
    EXPECT_EQ(1024u, near.rows[0].cells.size());
}

TEST_F(TableFileOnDisk, RefusesArchivesThatAreNoWorkbook) {
    // The mimetype makes this an OpenDocument spreadsheet, but its content has no table, so the
    // error speaks of a spreadsheet without a sheet. The next archive holds a good CSV file, which
    // is not looked for inside a ZIP.
    make("klas.ods", R"({"zip": {"mimetype": "application/vnd.oasis.opendocument.spreadsheet",
                                 "content.xml": "<x/>"}})");
    make("namen.zip", R"({"zip": {"namen.csv": "Jan;Bos\n"}})");
    const struct {
        const char *file, *error;
    } cases[] = {{"klas.ods", "the spreadsheet has no sheet"},
                 {"namen.zip", "a ZIP archive that holds no workbook: save it as CSV (UTF-8) and "
                               "give that file"}};
    for (const auto& c : cases) {
        Table t = readTableFile(c.file, TableOptions{});
        EXPECT_TRUE(t.rows.empty());
        EXPECT_EQ(c.error, t.error);
    }
}

} // namespace

namespace {

// An OpenDocument spreadsheet whose content.xml holds `styles` and the
// tables `body`, written as write_table.py writes a ZIP (mimetype first).
std::string odsJson(const std::string& styles, const std::string& body) {
    // The quotes carry a backslash because the XML becomes a JSON string below. `styles` and
    // `body` are pasted in unchanged, so callers must pass them through q() first.
    std::string xml = "<?xml version=\\\"1.0\\\"?><office:document-content "
                      "xmlns:office=\\\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\\\" "
                      "xmlns:table=\\\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\\\" "
                      "xmlns:text=\\\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\\\" "
                      "xmlns:style=\\\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\\\">"
                      "<office:automatic-styles>" +
                      styles + "</office:automatic-styles><office:body><office:spreadsheet>" +
                      body + "</office:spreadsheet></office:body></office:document-content>";
    return "{\"zip\": {\"mimetype\": \"application/vnd.oasis.opendocument.spreadsheet\", "
           "\"content.xml\": \"" +
           xml + "\"}}";
}

// Attributes in the XML of a test, with the quotes JSON needs.
std::string q(const std::string& text) {
    // Only the double quote is changed. A backslash or a line break in the text would need an
    // escape of its own, so the XML given here has neither.
    std::string out;
    for (char c : text)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out;
}

} // namespace

TEST_F(TableFileOnDisk, ReadsAnOdsSheetAsAWorkbooksWithItsRepeatsCounted) {
    // A table is hidden through its style: ta2 sets display to false, and the table below refers
    // to it by that name.
    const std::string hidden =
        q(R"(<style:style style:name="ta2" style:family="table">)"
          R"(<style:table-properties table:display="false"/></style:style>)");
    const std::string sheets = q(
        // A hidden sheet before the visible one is passed over.
        R"(<table:table table:name="verborgen" table:style-name="ta2"><table:table-row>)"
        R"(<table:table-cell office:value-type="string"><text:p>geheim</text:p></table:table-cell>)"
        R"(</table:table-row></table:table>)"
        R"(<table:table table:name="Klas"><table:table-row>)"
        R"(<table:table-cell office:value-type="string"><text:p>Naam</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="2"/>)"
        R"(<table:table-cell office:value-type="string"><text:p>Punten</text:p></table:table-cell>)"
        R"(</table:table-row>)"
        // Empty rows, as many as a sheet has, only counted.
        R"(<table:table-row table:number-rows-repeated="3"><table:table-cell/></table:table-row>)"
        R"(<table:table-row><table:table-cell office:value-type="string"><text:p>Jan</text:p>)"
        R"(<text:p>de<text:s text:c="2"/>Bos</text:p>)"
        R"(<office:annotation><text:p>een opmerking</text:p></office:annotation>)"
        R"(</table:table-cell><table:table-cell office:value-type="float" office:value="27.50">)"
        R"(<text:p>27,5</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="date" office:date-value="2023-09-12">)"
        R"(<text:p>12-09-23</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="boolean" office:boolean-value="true">)"
        R"(<text:p>WAAR</text:p></table:table-cell></table:table-row>)"
        // A filled row twice, a filled cell twice.
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell )"
        R"(table:number-columns-repeated="2" office:value-type="float" office:value="7">)"
        R"(<text:p>7</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048570">)"
        R"(<table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
        R"(</table:table>)");
    make("klas.ods", odsJson(hidden, sheets));
    Table t = readTableFile("klas.ods", TableOptions{});
    ASSERT_EQ("", t.error);
    EXPECT_EQ("ODS", t.kind);
    EXPECT_EQ("1:Naam|||Punten; 5:Jan de  Bos|27.5|2023-09-12|TRUE; 6:7|7; 7:7|7", rowsOf(t));
    TableOptions named;
    // Asked for by name, the hidden sheet is read, whatever the case of the letters.
    named.sheet = "VERBORGEN";
    EXPECT_EQ("1:geheim", rowsOf(readTableFile("klas.ods", named)));
    named.sheet = "Blad3";
    EXPECT_EQ("the workbook has no sheet \"Blad3\" (its sheets: \"verborgen\", \"Klas\")",
              readTableFile("klas.ods", named).error);
    TableOptions two;
    // Two filled rows, not two lines: the empty rows 2 to 4 take no place in the count.
    two.maxRows = 2;
    EXPECT_EQ("1:Naam|||Punten; 5:Jan de  Bos|27.5|2023-09-12|TRUE",
              rowsOf(readTableFile("klas.ods", two)));
}

// What a small file could make huge by its repeats is refused, quickly.
TEST_F(TableFileOnDisk, RefusesAnOdsWhoseRepeatsWouldNotFit) {
    const struct {
        // A null error marks the case of the document type, which needs content of its own and
        // leaves `body` unused.
        const char *file, *body, *error;
    } cases[] = {
        {"wide.ods",
         R"(<table:table table:name="A"><table:table-row><table:table-cell )"
         R"(table:number-columns-repeated="2000" office:value-type="float" office:value="1"/>)"
         R"(</table:table-row></table:table>)",
         "row 1 of the sheet has a cell beyond column 1024: this is no roster or results file"},
        {"long.ods",
         R"(<table:table table:name="A"><table:table-row table:number-rows-repeated="1000000000">)"
         R"(<table:table-cell table:number-columns-repeated="1000" office:value-type="float" )"
         R"(office:value="1"/></table:table-row></table:table>)",
         "the sheet holds more than 4194304 cells: this is no roster or results file"},
        {"doctype.ods", R"(<table:table table:name="A"/>)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.error == nullptr) {
            // A document type, as the start of an entity bomb, is never read.
            make(
                c.file,
                R"({"zip": {"mimetype": "application/vnd.oasis.opendocument.spreadsheet", )"
                R"("content.xml": "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x/>"}})");
            EXPECT_EQ("the spreadsheet's part content.xml declares a document type",
                      readTableFile(c.file, TableOptions{}).error);
            continue;
        }
        make(c.file, odsJson("", q(c.body)));
        // The wide row asks for 2000 columns, over the 1024 allowed. The long one stays within
        // that width, but its 1000 columns times 1000000000 rows make 10^12 cells, so only the
        // limit on the total can stop it. It must do so before the rows are made, or the test
        // would run out of memory.
        Table t = readTableFile(c.file, TableOptions{});
        EXPECT_TRUE(t.rows.empty());
        EXPECT_EQ(c.error, t.error);
    }
}

// The cells of an .ods that hold no value are marked as a workbook's are:
// an error value (as LibreOffice saves it, a text beside its own mark), a
// truth value, a formula that the program that saved the file did not
// compute; a computed formula is its value, repeated cells each their own.
TEST_F(TableFileOnDisk, MarksTheOdsCellsThatHoldNoValue) {
    const std::string calc = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
    const std::string body = q(
        R"(<table:table table:name="Lijst"><table:table-row>)"
        R"(<table:table-cell table:formula="of:=1/0" office:value-type="string" )"
        R"(office:string-value="" calcext:value-type="error"><text:p>#DIV/0!</text:p>)"
        R"(</table:table-cell>)"
        R"(<table:table-cell office:value-type="boolean" office:boolean-value="false">)"
        R"(<text:p>ONWAAR</text:p></table:table-cell>)"
        R"(<table:table-cell table:formula="of:=[.A1]+1"/>)"
        R"(<table:table-cell table:formula="of:=2+3" office:value-type="float" office:value="5">)"
        R"(<text:p>5</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>#REF!</text:p></table:table-cell>)"
        R"(</table:table-row><table:table-row table:number-rows-repeated="2">)"
        R"(<table:table-cell table:number-columns-repeated="2" office:value-type="boolean" )"
        R"(office:boolean-value="true"/></table:table-row></table:table>)");
    std::string json = odsJson("", body);
    // The calcext prefix is not among those odsJson declares, so its declaration is put in before
    // that of style; a length of 0 inserts without removing. The text is JSON already, which is
    // why the quotes come with their backslashes.
    json.replace(json.find("xmlns:style"), 0, "xmlns:calcext=\\\"" + calc + "\\\" ");
    make("cellen.ods", json);
    Table t = readTableFile("cellen.ods", TableOptions{});
    ASSERT_EQ("", t.error);
    // The error cell shows its paragraph, as its string value is empty. The formula without a
    // result shows itself without the "of:" prefix, and the computed one shows 5.
    EXPECT_EQ("1:#DIV/0!|FALSE|=[.A1]+1|5|#REF!; 2:TRUE|TRUE; 3:TRUE|TRUE", rowsOf(t));
    const struct {
        std::size_t row, column;
        const char* why; // "" for a value
    } cells[] = {
        {0, 0, "sheet \"Lijst\", cell A1 holds the error value #DIV/0! instead of a value"},
        {0, 1, "sheet \"Lijst\", cell B1 holds the truth value FALSE"},
        {0, 2, "sheet \"Lijst\", cell C1 holds a formula without its value (=[.A1]+1)"},
        {0, 3, ""},
        {0, 4, ""}, // a text that reads as an error value is a text
        {1, 0, "cell A2 holds the truth value TRUE"},
        {2, 1, "cell B3 holds the truth value TRUE"},
    };
    // The last case is the second cell of the second repeated row: a mark has to be repeated with
    // its cell, and the message must name B3 and not A2, where the repeat was written.
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        std::string why = noValue(t, t.rows[c.row], c.column);
        if (*c.why == 0)
            EXPECT_EQ("", why);
        else
            EXPECT_NE(std::string::npos, why.find(c.why)) << why;
    }
}
