/*
 * Prints the example grade list through printGradeList and compares the resulting file, line by
 * line or byte for byte, with the expected layout. Most tests change the list in memory, call
 * report() or reportLines(), and look at fixed line indexes: 8 to 10 are the headings, 12 and 13
 * the students, 15 the class averages and 19 onwards the work codes. Those indexes hold only while
 * the example keeps two students and no page break falls before them. The remaining tests run
 * printGradeList directly to check cancelling, failed opens, commands and the printer question.
 */
#include "printing/report.h"

#include "print_fixture.h"

namespace {

using printtest::padded;
using printtest::PrintTest;
using printtest::readFile;
using Lines = std::vector<std::string>;

// A row as the examples write it, with '·' for each blank.
std::string dotted(std::string_view text) {
    // The dot is two bytes in UTF-8, so the extra step in the loop skips its second byte.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "·") {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Lines split(const std::string& text, std::string_view lineEnd) {
    Lines lines;
    std::size_t from = 0, at;
    // The line end must not be empty, or the search would find the same place forever. Text after
    // the last line end is kept with a tag, so a missing final line end makes a comparison fail.
    while ((at = text.find(lineEnd, from)) != std::string::npos) {
        lines.push_back(text.substr(from, at - from));
        from = at + lineEnd.size();
    }
    if (from < text.size())
        lines.push_back(text.substr(from) + "<no line end>");
    return lines;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    // The search resumes behind each match in the source, so a replacement that contains the
    // searched text, as "\r\n\n" contains "\r\n", is not replaced again.
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos;
         start = at + from.size()) {
        out += text.substr(start, at - start);
        out += to;
    }
    out += text.substr(start);
    return out;
}

class ReportTest : public PrintTest {
  protected:
    void SetUp() override {
        // This override replaces the base's SetUp, so the base's has to be called by hand.
        PrintTest::SetUp();
        printtest::exampleList();
    }

    // The report of the list printed through settings for OUT.TXT.
    std::string report(std::uint8_t pageLength = 66, std::uint8_t lineEnd = 1, std::uint8_t top = 2,
                       std::uint8_t bottom = 5, std::uint8_t left = 1, std::string_view init = "") {
        // Every call writes its own settings, so a test can compare several layouts. The single
        // "J" answers the confirmation; a report that asked for another key would run out of keys
        // and not give "returned".
        settingsForFile("OUT.TXT", pageLength, lineEnd, top, bottom, left, init);
        script::start("J");
        EXPECT_EQ("returned", runScripted(printGradeList));
        EXPECT_EQ(' ', ui.lastKey);
        return readFile(dir / "OUT.TXT");
    }
    Lines reportLines() { return split(report(), "\r\n"); }
};

TEST_F(ReportTest, TheExampleByteForByte) {
    // The weights are 2 and 1, so the first student has (75 x 2 + 60 x 1) / 3 = 70, printed as
    // 7.00. The class average of A is (75 + 55) / 2 = 65, or 6.50; B has only the 60, because the
    // empty cell does not count.
    const char* rows[] = {
        "·",
        "·SCHOOL··:··Lyceum·Noord",
        "·CURSUS··:··2023-2024",
        "·DOCENT··:··BER",
        "·KLAS····:··4A_",
        "·VAK·····:··WI",
        "·DATUM···:··14/11/23",
        "·===========================================",
        "·WERKCODE:················A····B····GEM·AFR",
        "·WEGING··:················2····1·····3",
        "·DATUM···:···············1209·0310·",
        "·===========================================",
        "·12·Leerling·Aa···········75···60··7.00··7",
        "·x7·Leerling·B············55·······xxx···x",
        "·===========================================",
        "·GEM·KLAS·:··············6.50·6.00",
        "·==================================================",
        "·Verklaring·Werkcodes·:",
        "·Code:·Omschr:·············Datum:···Weging:",
        "···A···Proefwerk·H1·········12/09/23·····2",
        "···B···Toets·H2·············03/10/23·····1",
        "·==================================================",
        "·KWANTO·1.0··14/11/23",
        "\f",
    };
    std::string expected;
    for (const char* row : rows)
        expected += dotted(row) + "\r\n";

    // No settings file: the defaults, to PRN, which goes to a file here.
    currentStudent() = 2;
    // Both positions start away from 1, so the checks below show that a finished report puts them
    // back to 1.
    currentWork() = 2;
    ui.modified = true;
    script::start("J");
    EXPECT_EQ("returned", runScripted(printGradeList));
    EXPECT_EQ(expected, readFile(dir / "prn.out"));
    EXPECT_EQ(' ', ui.lastKey);
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(1, currentStudent());
    EXPECT_EQ(1, currentWork());
    EXPECT_TRUE(ui.modified);
    EXPECT_EQ(1u, script::screens().size()); // only the question: the report needs no key
}

// The unbroken report with the page-break mark put in front of every
// linesPerPage-th report line.
Lines withMarks(const Lines& plain, int linesPerPage, std::uint8_t top) {
    Lines out;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        bool reportLine = i + 1 < plain.size(); // the form feed ends the closing line
        if (reportLine && (i + 1) % static_cast<std::size_t>(linesPerPage) == 0) {
            out.push_back("");
            if (top == 0) {
                out.push_back("*" + plain[i]);
                continue;
            }
            out.push_back("*");
            for (int k = 1; k < top; ++k)
                out.push_back("");
        }
        out.push_back(plain[i]);
    }
    return out;
}

TEST_F(ReportTest, PageBreaks) {
    const Lines plain = split(report(0), "\r\n");
    ASSERT_EQ(24u, plain.size());
    const struct {
        std::uint8_t pageLength, top, bottom;
    } cases[] = {{12, 2, 5}, {12, 0, 5}, {10, 3, 1}, {8, 1, 1},
                 {66, 2, 5}, {7, 2, 5},  {3, 2, 5},  {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.pageLength) << "/" << int(c.top) << "/" << int(c.bottom));
        // Computed as int so that it can go below zero: 3 - 2 - 5 = -4 and 7 - 2 - 5 = 0 both mean
        // no breaks at all. 66 - 2 - 5 = 59 allows breaks, but the 23 report lines never reach
        // one.
        int perPage = c.pageLength - c.top - c.bottom;
        Lines expected = perPage > 0 ? withMarks(plain, perPage, c.top) : plain;
        EXPECT_EQ(expected, split(report(c.pageLength, 1, c.top, c.bottom), "\r\n"));
    }
    // The example's own case: lines 1 to 4, then the mark, then line 5.
    Lines broken = split(report(12, 1, 2, 5), "\r\n");
    EXPECT_EQ((Lines{"", "*", "", plain[4]}), Lines(broken.begin() + 4, broken.begin() + 8));
}

TEST_F(ReportTest, LineEndCodes) {
    const std::string crlf = report(0, 1);
    const std::string crlfPaged = report(12, 1);
    EXPECT_EQ(replaceAll(crlf, "\r\n", "\r"), report(0, 0));
    EXPECT_EQ(replaceAll(crlf, "\r\n", "\r\n\n"), report(0, 2));
    EXPECT_EQ(replaceAll(crlfPaged, "\r\n", "\r\n\n"), report(12, 2)); // marks counted as before
}

TEST_F(ReportTest, LeftMargins) {
    const Lines one = split(report(66, 1, 2, 5, 1), "\r\n");
    for (int margin : {0, 3, 50, 51, 200}) {
        SCOPED_TRACE(margin);
        Lines expected = one;
        // The last line, the form feed, has no margin and is left alone. The others swap their one
        // blank for the new margin, which stops at 50, so 51 and 200 give the same report.
        for (std::size_t i = 0; i + 1 < expected.size(); ++i)
            expected[i] = std::string(static_cast<std::size_t>(std::min(margin, 50)), ' ') +
                          expected[i].substr(1);
        EXPECT_EQ(expected, split(report(66, 1, 2, 5, static_cast<std::uint8_t>(margin)), "\r\n"));
    }
}

TEST_F(ReportTest, TheInitialisationTextIsTheFirstLine) {
    const std::string init60 = "\x1b@" + std::string(58, 'i');
    for (std::string_view init : {std::string_view("\x1b(s10H"), std::string_view(init60)}) {
        SCOPED_TRACE(init.size());
        Lines lines = split(report(66, 1, 2, 5, 1, init), "\r\n");
        std::string firstLine = " ";
        // The 60-character text is cut to its first 50, and the report proper still starts on the
        // next line.
        firstLine += init.substr(0, 50);
        EXPECT_EQ(firstLine, lines.at(0));
        EXPECT_EQ(" SCHOOL  :  Lyceum Noord", lines.at(1));
    }
}

TEST_F(ReportTest, OnlyALowercaseXGoesWithoutAverages) {
    // The x has to be the first character of the label, so "7x" gets averages. Its 55 is the only
    // grade, and 5.50 rounds up to 6.
    const struct {
        const char* label;
        const char* rowEnd;
    } cases[] = {
        {"x7", "55       xxx   x"}, {"X7", "55       5.50  6"}, {"7x", "55       5.50  6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        student(2).label = padded<20>(c.label);
        Lines lines = reportLines();
        const std::string& row = lines.at(13);
        EXPECT_EQ(c.rowEnd, row.substr(row.size() - std::strlen(c.rowEnd)));
        EXPECT_EQ(" GEM KLAS :              6.50 6.00", lines.at(15)); // counted in the class
    }
}

TEST_F(ReportTest, WorksTwentySevenToThirty) {
    workCount() = 30;
    for (std::uint8_t w = 3; w <= 30; ++w)
        work(w) = {padded<20>("W"), 1, "01/02/24"};
    Lines lines = reportLines();
    const std::string& codes = lines.at(8);
    EXPECT_EQ("Z    [    \\    ]    ^    GEM AFR", codes.substr(codes.size() - 32));
    EXPECT_EQ(" " + std::string(211, '='), lines.at(7)); // 13 + 18 + 6 x 30
    const char letters[] = "[\\]^";
    // The codes run on through the character set after Z. Work 1 stands at line index 19, so work
    // 27 is at 19 + 26 = 45.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::string("   ") + letters[k] + "   W",
                  lines.at(static_cast<std::size_t>(45 + k)).substr(0, 8));
}

TEST_F(ReportTest, WeightsZeroAnd255) {
    work(1).weight = 0;
    work(2).weight = 255;
    Lines lines = reportLines();
    EXPECT_EQ(" WEGING  :" + std::string(14, ' ') + "     ???     255", lines.at(9));
    EXPECT_EQ(" GEM KLAS :             --.-- 6.00", lines.at(15));
    EXPECT_EQ("   A   Proefwerk H1" + std::string(9, ' ') + "12/09/23      ", lines.at(19));
    EXPECT_EQ("   B   Toets H2" + std::string(13, ' ') + "03/10/23   ???", lines.at(20));
    EXPECT_EQ(" 12 Leerling Aa           75   60  6.00  6", lines.at(12)); // work 1 does not count
}

TEST_F(ReportTest, GradeCellsAndAStudentWithoutCountedGrades) {
    const struct {
        std::uint8_t first, second;
        const char* cells;
        const char* averages;
    } cases[] = {
        {0, 0, "          ", "--.-- --"},
        {255, 100, " ???  100 ", "10.00 10"},
        {150, 0, " 150      ", "--.-- --"}, // outside 1..100: printed, not counted
        {1, 255, "   1  ??? ", "  .10  0"},
    };
    student(2).label = padded<20>("7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        grade(2, 1) = c.first;
        grade(2, 2) = c.second;
        Lines lines = reportLines();
        EXPECT_EQ(std::string(" 7  Leerling B  ") + std::string(8, ' ') + c.cells + c.averages,
                  lines.at(13));
    }
}

TEST_F(ReportTest, EmptyDatesAndTitles) {
    work(1).date = "";
    work(2).title = "";
    Lines lines = reportLines();
    // An empty date takes no room, so what follows moves left: by 4 here, and by 8 in the code
    // table, where 9 + 5 = 14 blanks remain before the weight.
    EXPECT_EQ(" DATUM   :" + std::string(15, ' ') + " 0310 ", lines.at(10));
    EXPECT_EQ("   A   Proefwerk H1" + std::string(14, ' ') + "2", lines.at(19));
    EXPECT_EQ("   B    03/10/23     1", lines.at(20)); // the date at column 7
}

TEST_F(ReportTest, WideLabelsAndNamesCutTheHeadings) {
    // T and P are the longest label and name. The codes stand after T + P + 3 blanks and the dates
    // after T + P + 2, as 16 and 15 in the example where T + P is 13, but neither goes beyond 41.
    // For 39 the codes would need 42 and are cut, while the dates just fit; for 38 both fit.
    const struct {
        const char* label;
        const char* name;
        std::size_t codesPad, datesPad;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", "Leerling Met Een Lan", 41, 41}, // T + P = 40
        {"ABCDEFGHIJKLMNOPQRS", "Leerling Met Een Lan", 41, 41},  // 39
        {"ABCDEFGHIJKLMNOPQR", "Leerling Met Een Lan", 41, 40},   // 38
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        student(1).label = padded<20>(c.label);
        student(1).name = padded<20>(c.name);
        Lines lines = reportLines();
        EXPECT_EQ(" WERKCODE:" + std::string(c.codesPad, ' ') + "A    B    GEM AFR", lines.at(8));
        EXPECT_EQ(" DATUM   :" + std::string(c.datesPad, ' ') + "1209 0310 ", lines.at(10));
        const std::string& row = lines.at(12);
        std::string start = " "; // the left margin, the label, a blank if it fits, the name
        start += c.label;
        if (std::strlen(c.label) < 20)
            start += ' ';
        start += c.name;
        EXPECT_EQ(start, row.substr(0, start.size()));
    }
}

TEST_F(ReportTest, EndedBeforeTheOutputOpensNothingIsWritten) {
    // The second key of "J5" and "Jq" answers the message about the output that could not be
    // opened. It stays in ui.lastKey as typed, and the current student and work keep their places,
    // unlike after a finished report.
    const struct {
        const char* device;
        const char* keys;
        std::uint8_t lastKey;
    } cases[] = {
        {"OUT.TXT", "n", 'N'},
        {"OUT.TXT", "{Esc}", 27},
        {"C:\\NOFOLDER\\OUT.TXT", "J5", '5'}, // a "5" there leaves the menu
        {"", "Jq", 'q'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        writeSettingsFile({{508, c.device}, {591, "\x02"}});
        currentStudent() = 2;
        currentWork() = 2;
        script::start(c.keys);
        EXPECT_EQ("returned", runScripted(printGradeList));
        EXPECT_EQ(c.lastKey, ui.lastKey);
        EXPECT_EQ(2, currentStudent());
        EXPECT_EQ(2, currentWork());
        EXPECT_FALSE(fs::exists(dir / "OUT.TXT"));
    }
}

TEST_F(ReportTest, ToACommandAndItsExitStatus) {
    const std::string expected = report(); // laid out as the defaults are
    fs::remove(dir / "C" / "SYSTEM" / "PERMDATA.DAT");
    // PRN to a command: its standard input receives the report.
    setenv("KWANTO_PRN", ("|cat > " + (dir / "piped.out").string()).c_str(), 1);
    script::start("J");
    EXPECT_EQ("returned", runScripted(printGradeList));
    EXPECT_EQ(1u, script::screens().size());
    EXPECT_EQ(0, ui.errorCode);
    // The comparison relies on the command having finished by the time printGradeList returns.
    EXPECT_EQ(expected, readFile(dir / "piped.out"));

    // A command that fails is told on the message line, and waits for a key.
    setenv("KWANTO_PRN", "|false", 1);
    script::start("J5");
    EXPECT_EQ("returned", runScripted(printGradeList));
    ASSERT_EQ(2u, script::screens().size());
    EXPECT_NE(std::string::npos, script::screens()[1].find("Printen mislukt, fout nr.  29"));
    EXPECT_EQ(29, ui.errorCode);
    // Unlike after a failed open, the "5" does not remain as the last key.
    EXPECT_EQ(' ', ui.lastKey);
}

} // namespace

namespace {

TEST_F(ReportTest, OnlyPrnInCapitalsFromTheSettingsWaitsForThePrinter) {
    setenv("KWANTO_PRN_STATUS", "0x00", 1); // off-line
    const struct {
        const char* name;
        bool asked;
    } cases[] = {{"PRN", true}, {"prn", false}, {"Prn", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the output of the round before, which would otherwise count as printed in this
        // one.
        fs::remove(dir / "prn.out");
        writeSettingsFile({{508, c.name}, {591, "\x02"}, {592, "\x42"}, {722, "\x01"}});
        script::start("J{Esc}");
        EXPECT_EQ("returned", runScripted(printGradeList));
        // The size is tested first, since the second screen exists only when the question was
        // asked.
        bool asked = script::screens().size() == 2 &&
                     script::screens()[1].find("PRINTERMELDING:") != std::string::npos;
        EXPECT_EQ(c.asked, asked);
        EXPECT_EQ(c.asked ? 27 : ' ', ui.lastKey);
        // Either way the name is the printer device: printed there, or nothing.
        EXPECT_EQ(!c.asked, fs::exists(dir / "prn.out"));
    }
}

} // namespace
