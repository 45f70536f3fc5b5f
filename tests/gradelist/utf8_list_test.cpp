// List files in UTF-8 and in code page 437: what they give in memory (the
// texts as the screens show them), and what a save writes back.
#include "gradelist/list_file.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"
#include "support/temp_dir.h"

namespace {

// The class in the writer's own layout, lines without their ends.
const std::vector<std::string> classLines = {
    "SCHOOL:Lyceum Oost",
    "CURSUS:2023/24",
    "DOCENT:M. \u00d6zt\u00fcrk",
    "VAK:NE",
    "KLAS:4U_",
    "WERK:,,,Proefwerk \u00e9\u00e9n,Ru\u015fens toets",
    "WEGING:,,,10,5",
    "DATUM:14/11/23,,,12/09/23, 3/10/23",
    "--------------------",
    "1,Zo\u00eb de Vries,,0,80",
    "2,Ru\u015fen \u00c7elik,\u0142,60,0",
    "\u20ac3,\u0141ukasz Ko\u0142odziej,,55,70",
    "--------------------",
};

std::string joined(const std::vector<std::string>& lines, std::string_view end) {
    std::string text;
    for (const std::string& line : lines)
        text += line + std::string(end);
    return text;
}

const std::string utf8Class = joined(classLines, "\r\n");

std::string withToday(std::string text, std::string_view today) {
    std::size_t at = text.find("DATUM:") + 6;
    return text.replace(at, 8, today);
}

class Utf8List : public TempDirTest {
  protected:
    std::uint8_t load(const std::string& bytes) {
        gradeList.subject = "NE";
        gradeList.classCode = "4U_";
        writeFile("KLNE4U_.SDF", bytes);
        return readGradeListFile("KLNE4U_.SDF").error;
    }
    std::string save(std::string_view today = "14/11/23") {
        EXPECT_EQ(0, writeGradeListFile("KLNE4U_.SDF", today));
        return readFile("KLNE4U_.SDF");
    }
};

// What each kind of file gives on screen: the code page 437 form, a letter
// that code page 437 lacks as its nearest one.
TEST_F(Utf8List, EachKindOfFileGivesTheNamesInCodePage437) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string lf = joined(classLines, "\n");
    // A file of LF line ends with one line ended by CR LF.
    std::string mixedEnds = lf;
    mixedEnds.replace(mixedEnds.find("\n2,"), 1, "\r\n");
    std::string cp437 = joined(
        {"SCHOOL:Lyceum Oost", "DOCENT:M. \x99zt\x81rk",
         "WERK:,,,Proefwerk \x82\x82n,Rusens toets", "DATUM:14/11/23,,,12/09/23, 3/10/23",
         "--------------------", "1,Zo\x89 de Vries,,0,80", "2,Rusen \x80" "elik,l,60,0",
         "EUR3,Lukasz Kolodziej,,55,70", "--------------------"},
        "\r\n");
    const struct {
        std::string name, bytes;
        Charset charset;
        bool bom;
    } cases[] = {
        {"UTF-8, CR LF", utf8Class, Charset::utf8, false},
        {"UTF-8 with BOM, CR LF", bom + utf8Class, Charset::utf8, true},
        {"UTF-8, LF", lf, Charset::utf8, false},
        {"UTF-8 with BOM, LF", bom + lf, Charset::utf8, true},
        {"UTF-8, LF and CR LF", mixedEnds, Charset::utf8, false},
        {"code page 437", cp437, Charset::cp437, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, load(c.bytes));
        EXPECT_EQ(c.charset, gradeList.charset);
        EXPECT_EQ(c.bom, gradeList.byteOrderMark);
        EXPECT_EQ(3, studentCount());
        EXPECT_EQ(2, workCount());
        EXPECT_EQ("M. \x99zt\x81rk", headerText(3));
        EXPECT_EQ("Proefwerk \x82\x82n       ", work(1).title);
        EXPECT_EQ("Rusens toets        ", work(2).title);
        EXPECT_EQ("Zo\x89 de Vries        ", student(1).name);
        EXPECT_EQ("Rusen \x80" "elik         ", student(2).name);
        EXPECT_EQ("l      ", student(2).extra);
        EXPECT_EQ("EUR3                ", student(3).label); // € is three letters wide
        EXPECT_EQ("Lukasz Kolodziej    ", student(3).name);
        EXPECT_EQ(60, grade(2, 1));
        EXPECT_EQ(70, grade(3, 2));
    }
}

// A file of code page 437 whose bytes happen to be UTF-8 ("├½" is C3 AB, the
// UTF-8 of "ë") is read as UTF-8, as the rule says; since a text that is not
// changed is written back as it was read, its bytes stay as they are.
TEST_F(Utf8List, CodePage437BytesThatHappenToBeUtf8AreReadAsUtf8AndKept) {
    const std::string file = "SCHOOL:A\xC3\xAB\r\nWERK:,,,T\r\n---\r\n1,B\xC3\xAB,,5\r\n---\r\n";
    ASSERT_EQ(0, load(file));
    EXPECT_EQ(Charset::utf8, gradeList.charset);
    EXPECT_EQ("A\x89", headerText(1));
    EXPECT_EQ("B\x89                  ", student(1).name);
    EXPECT_EQ("SCHOOL:A\xC3\xAB\r\n", save().substr(0, 12));
    EXPECT_NE(std::string::npos, readFile("KLNE4U_.SDF").find("1,B\xC3\xAB,,5\r\n"));
}

// A character that shows as nothing (U+FEFF) between dashes keeps a label
// from being the separator, as its bytes do in code page 437. A code page 437
// list with such a label is read as UTF-8 once the save has dropped its one
// byte that was not UTF-8 (in a grade), and keeps all its students.
TEST_F(Utf8List, DashesAroundACharacterThatShowsAsNothingAreNoSeparator) {
    const std::string label = "--\xEF\xBB\xBF-2";
    const struct {
        const char* name;
        std::string lastGrade;
        Charset charset;
    } cases[] = {
        {"UTF-8", "5", Charset::utf8},
        {"code page 437", "\xFF" "5", Charset::cp437},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "WERK:,,,T\r\n---\r\n1,A,,5\r\n" + label + ",B,,5\r\n3,C,," +
                                 c.lastGrade + "\r\n---\r\n";
        ASSERT_EQ(0, load(file));
        EXPECT_EQ(c.charset, gradeList.charset);
        EXPECT_EQ(3, studentCount());
        EXPECT_NE(std::string::npos, save().find("\r\n" + label + ",B,,5\r\n"));
        ASSERT_EQ(0, readGradeListFile("KLNE4U_.SDF").error);
        EXPECT_EQ(Charset::utf8, gradeList.charset);
        EXPECT_EQ(3, studentCount());
        EXPECT_EQ("C                   ", student(3).name);
    }
}

// One byte that is not UTF-8 makes the whole file code page 437, as today:
// the UTF-8 letters show as two characters each, and go back unchanged.
TEST_F(Utf8List, AFileWithOneByteThatIsNotUtf8IsCodePage437) {
    std::string file = utf8Class;
    file.replace(file.find("Zo\u00eb"), 4, "Zo\x89");
    ASSERT_EQ(0, load(file));
    EXPECT_EQ(Charset::cp437, gradeList.charset);
    EXPECT_EQ("Zo\x89 de Vries        ", student(1).name);
    EXPECT_EQ("Ru\xC5\x9F" "en \xC3\x87" "elik       ", student(2).name);
    EXPECT_EQ(file, save());
}

// Widths count characters: a name of 20 UTF-8 letters fills the 20 places,
// and the field rule keeps 50 characters, not 50 bytes.
TEST_F(Utf8List, WidthsAndTheFieldRuleCountCharacters) {
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "\u015f";
    ASSERT_EQ(0, load("WERK:,,,T\r\n---\r\n1," + twenty + "\u0142\u0142,,5\r\n---\r\n"));
    EXPECT_EQ(std::string(20, 's'), student(1).name);
    EXPECT_EQ(5, grade(1, 1));
    // Written back as its 20 characters, as a code page 437 list keeps 20.
    EXPECT_NE(std::string::npos, save().find("1," + twenty + ",,5\r\n"));

    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "\u00eb";
    writeFile("F.TXT", sixty + ",E");
    ASSERT_EQ(0, openTextRead("F.TXT"));
    EXPECT_EQ(std::string(50, '\x89'), readField());
    EXPECT_EQ("E", readField());
    closeTextRead();
}

// A field that starts in one filling of the reader and meets its first
// letter beyond ASCII in the next is read as its file's character set says,
// the letter whole or cut between the two.
TEST_F(Utf8List, AFieldAcrossTheReadersFillingsIsReadInTheFilesSet) {
    const std::string start = "SCHOOL:A\r\nWERK:,,,";
    const std::string beforeName = "\r\n---\r\n1,Zo";
    const struct {
        std::size_t letterAt;
        std::string letter;
        Charset charset;
    } cases[] = {
        {512, "\xC3\xAB", Charset::utf8}, // the ë starts the second filling
        {511, "\xC3\xAB", Charset::utf8}, // its two bytes in both
        {512, "\x89", Charset::cp437},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letterAt);
        // A long title puts the name where the case needs it.
        std::string title(c.letterAt - start.size() - beforeName.size(), 'T');
        std::string file = start + title + beforeName + c.letter + ",,5\r\n---\r\n";
        ASSERT_EQ(c.letterAt, file.find(c.letter));
        ASSERT_EQ(0, load(file));
        EXPECT_EQ(c.charset, gradeList.charset);
        EXPECT_EQ("Zo\x89                 ", student(1).name);
        EXPECT_EQ(5, grade(1, 1));
        EXPECT_NE(std::string::npos, save().find("1,Zo" + c.letter + ",,5\r\n"));
    }
}

// A list of more than 40 students keeps the first 40, in the character set
// of the whole file: also when its first letter beyond ASCII comes later.
TEST_F(Utf8List, AListTooLargeHasTheCharacterSetOfTheWholeFile) {
    std::string students;
    for (int s = 1; s <= 41; ++s)
        students += std::to_string(s) + ",Name " + std::to_string(s) + ",,5\r\n";
    for (const auto& [last, charset] :
         {std::pair<std::string, Charset>{"Zo\xC3\xAB", Charset::utf8},
          {"Zo\x89", Charset::cp437},
          {"Zoe", Charset::cp437}}) {
        SCOPED_TRACE(last);
        std::string file = "WERK:,,,T\r\n---\r\n" + students + "42," + last + ",,5\r\n---\r\n";
        writeFile("KLNE4U_.SDF", file);
        ListRead read = readGradeListFile("KLNE4U_.SDF");
        EXPECT_EQ(listError::tooLarge, read.error);
        EXPECT_EQ(ListOverflow::students, read.overflow);
        EXPECT_EQ(40, studentCount());
        EXPECT_EQ(charset, gradeList.charset);
    }
}

// Saved unchanged, the list is the file it was read from, bar the date of
// the save; loaded and saved again it stays the same.
TEST_F(Utf8List, AnUnchangedListIsWrittenBackAsItWasRead) {
    for (const std::string& bom : {std::string(), std::string("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bom.size());
        ASSERT_EQ(0, load(bom + utf8Class));
        std::string saved = save("22/12/26");
        EXPECT_EQ(bom + withToday(utf8Class, "22/12/26"), saved);
        ASSERT_EQ(0, load(saved));
        EXPECT_EQ(saved, save("22/12/26"));
    }
    // Linux line ends become CR LF, all else stays.
    ASSERT_EQ(0, load(joined(classLines, "\n")));
    EXPECT_EQ(utf8Class, save());
}

// A changed grade changes only that grade's bytes, in both character sets.
TEST_F(Utf8List, AChangedGradeChangesOnlyItsBytes) {
    std::string cp437 = joined({"SCHOOL:Oost", "CURSUS:2023/24", "DOCENT:M. \x99zt\x81rk",
                                "VAK:NE", "KLAS:4U_", "WERK:,,,Proefwerk \x82\x82n", "WEGING:,,,10",
                                "DATUM:14/11/23,,,12/09/23", "--------------------",
                                "1,Zo\x89 de Vries,,0", "2,Rusen \x80" "elik,,60",
                                "--------------------"},
                               "\r\n");
    for (const std::string& file : {utf8Class, cp437}) {
        ASSERT_EQ(0, load(file));
        grade(2, 1) = 75;
        std::string expected = file;
        expected.replace(expected.find(",60,") != std::string::npos ? expected.find(",60,")
                                                                     : expected.find(",60\r"),
                         3, ",75");
        EXPECT_EQ(expected, save());
    }
}

// A text the teacher changed is written from the screen, in UTF-8; the
// unchanged ones keep their letters.
TEST_F(Utf8List, AChangedTextIsWrittenAsItShows) {
    ASSERT_EQ(0, load(utf8Class));
    work(2).title = "Toets \x82\x89             ";
    work(1).date = "13/09/23";
    std::string saved = save();
    EXPECT_NE(std::string::npos,
              saved.find("WERK:,,,Proefwerk \u00e9\u00e9n,Toets \u00e9\u00eb\r\n"));
    EXPECT_NE(std::string::npos, saved.find("DATUM:14/11/23,,,13/09/23, 3/10/23\r\n"));
    EXPECT_NE(std::string::npos, saved.find("2,Ru\u015fen \u00c7elik,\u0142,60,0\r\n"));

    // A new work of a UTF-8 list, typed in code page 437.
    ASSERT_EQ(0, load(utf8Class));
    workCount() = 3;
    work(3).title = "Dictee \x82";
    work(3).weight = 1;
    work(3).date = "22/12/26";
    EXPECT_NE(std::string::npos, save().find(",Ru\u015fens toets,Dictee \u00e9\r\n"));
}

// A UTF-8 output (a report) gets the letters of the file at the widths of
// the screen; a code page 437 output gets the screen's form.
TEST_F(Utf8List, ListTextsGoToAUtf8OutputAsInTheirFile) {
    ASSERT_EQ(0, load(utf8Class));
    auto writeAll = [] {
        const StudentRecord& s2 = student(2);
        const StudentRecord& s3 = student(3);
        writeListText(s3.label, sourceView(s3.labelSource), 0, 5);
        writeOut("|");
        writeListText(s3.label, sourceView(s3.labelSource), 0, 2);
        writeOut("|");
        writeListText(s2.name, sourceView(s2.nameSource), 0, 12);
        writeOut("|");
        writeListText(work(1).title, sourceView(work(1).titleSource), 0, 20);
        writeOut("|");
    };
    ASSERT_EQ(0, openTextOutput("R.TXT"));
    writeAll();
    student(2).name = "Rusen \x80" "elik!        "; // changed: as it shows
    writeListText(student(2).name, sourceView(student(2).nameSource), 0, 12);
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ("\u20ac3   |\u20ac |Ru\u015fen \u00c7elik |Proefwerk \u00e9\u00e9n       |"
              "Rusen \u00c7elik!",
              readFile("R.TXT"));

    ASSERT_EQ(0, load(utf8Class));
    setenv("KWANTO_PRN_CHARSET", "cp437", 1);
    ASSERT_EQ(0, openTextOutput("R.TXT"));
    unsetenv("KWANTO_PRN_CHARSET");
    writeAll();
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ("EUR3 |EU|Rusen \x80" "elik |Proefwerk \x82\x82n       |", readFile("R.TXT"));
}

} // namespace

namespace {

// Texts of characters that show as nothing, alone or around others, and
// blanks inside: an unchanged list goes back byte for byte.
TEST_F(Utf8List, InvisibleTextsAreWrittenBackAsTheyWereRead) {
    const std::string zwsp = "\u200b", acute = "\u0301", nbsp = "\u00a0";
    const std::vector<std::string> texts = {
        zwsp,                     // a zero-width space alone
        acute,                    // a combining mark alone
        acute + acute,            // several
        zwsp + zwsp,              //
        zwsp + "Jan",             // in front of a name
        "Jan" + zwsp,             // behind it
        "a " + zwsp + " b",       // between blanks
        "\u00e9  " + nbsp + " x", // blanks inside, a no-break space among them
        "e" + acute,              // a combining mark on a letter
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        const std::string file = "SCHOOL:A\r\nWERK:,,,T" + zwsp + "\r\nWEGING:,,,1\r\n"
                                 "DATUM:14/11/23,,," + acute + "\r\n---\r\n1," + t + ",," +
                                 "\r\n2,x,,\r\n" + t + "," + t + "," + t + ",5\r\n---\r\n";
        ASSERT_EQ(0, load(file));
        std::string saved = save();
        EXPECT_NE(std::string::npos, saved.find("\r\n1," + t + ",,0\r\n")) << saved;
        EXPECT_NE(std::string::npos, saved.find("\r\n" + t + "," + t + "," + t + ",5\r\n")) << saved;
        EXPECT_NE(std::string::npos, saved.find("WERK:,,,T" + zwsp + "\r\n")) << saved;
        ASSERT_EQ(0, load(saved));
        EXPECT_EQ(saved, save());
    }
}

} // namespace
