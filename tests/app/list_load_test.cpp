/*
 * Feeds loadGradeList files written on the spot, with scripted key presses in place of a keyboard,
 * and checks what it leaves behind. A test sets the shared gradeList and ui, starts the key
 * script, runs the load and then reads the result back from ui.errorCode, the student and grade
 * tables and the recorded screens. The cases run from good lists through short lines, table limits
 * and refused names to read errors and damaged bytes. Because gradeList and ui are shared, values
 * are planted before a load where a test must show that the load itself changed them.
 */
#include "app/list_load.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "console/format.h"
#include "console/frame.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/host_calls.h"
#include "gradelist/gradelist.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"

namespace {

const std::string sep = "--------------------\r\n";
// Two works with weights 10 and 5. The three commas put the first work in the fourth column, where
// a student line has its first grade after label, name and extra. The closing separator belongs to
// the header, so callers add only student lines and a second separator.
const std::string header = "SCHOOL:Oost\r\nCURSUS:1993\r\nDOCENT:H. Leraar\r\nVAK:NE\r\n"
                           "KLAS:3B_\r\nWERK:,,,Proefwerk H1,Overhoring 2\r\nWEGING:,,,10,5\r\n"
                           "DATUM: 5/ 3/93,,, 8/ 2/93,26/ 2/93\r\n" +
                           sep;

// n student lines with the given number of grade fields each.
std::string students(int n, int grades, bool trailingComma = false) {
    // students(1, 2) gives "1,Leerling 1,,1,2": the comma after the name and the one before the
    // first grade enclose an empty extra. With no grades the line ends in the comma after the
    // name.
    std::string text;
    for (int s = 1; s <= n; ++s) {
        text += std::to_string(s) + ",Leerling " + std::to_string(s) + ",";
        for (int g = 1; g <= grades; ++g) {
            text += ',';
            // The remainder keeps grades within 0 to 100 however many are asked for; grade 101 is
            // written as 0.
            text += std::to_string(g % 101);
        }
        text += trailingComma ? ",\r\n" : "\r\n";
    }
    return text;
}

// Student texts are stored at a fixed width filled with blanks, so expected values need the same
// shape. A text longer than the width is cut.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

class Load : public TempDirTest {
  protected:
    // Loads KLNE3B_.SDF holding the bytes (no file for nullptr) with the keys.
    std::string load(const std::string* bytes, std::string_view keys = "{Enter}") {
        // A null pointer writes nothing and removes nothing, so a file already in place is loaded.
        // The read error test relies on this to load one file several times.
        if (bytes != nullptr)
            writeFile("KLNE3B_.SDF", *bytes);
        // These are normally filled by the list choice, which is not run here. They must be set
        // before the load, which takes the file name from gradeList.
        gradeList.subject = "NE";
        gradeList.classCode = "3B_";
        gradeList.fileName = "KLNE3B_.SDF";
        script::start(keys);
        return runScripted(loadGradeList);
    }
    // A plain nullptr still goes to the pointer overload, since that conversion ranks above
    // building a string from it.
    std::string load(const std::string& bytes, std::string_view keys = "{Enter}") {
        return load(&bytes, keys);
    }
};

TEST_F(Load, AGoodLoadShowsItsSummary) {
    // Set beforehand so that the check below proves the load cleared it.
    ui.modified = true;
    EXPECT_EQ("returned",
              load(header + "1,Leerling Een,,75,80\r\n2,Leerling Twee,,0,255\r\n" + sep));
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_FALSE(ui.modified);
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║INGELEZEN: NE        2 LEERLINGEN    ║",
                  "║KLAS     : 3B_       2 WERKEN        ║",
                  "║SCHOOL   : Oost                      ║",
                  "║CURSUS   : 1993                      ║",
                  "║DOCENT   : H. Leraar                 ║",
                  "║UPDATED  :  5/ 3/93                  ║",
                  "╚═════════════════════════════════<┘══╝",
              }),
              lastScreen());
    ASSERT_EQ(2, studentCount());
    EXPECT_EQ("Leerling Twee       ", std::string(student(2).name.view()));
    EXPECT_EQ("1                   ", std::string(student(1).label.view()));
    // The empty field between two commas becomes seven blanks, not an empty string.
    EXPECT_EQ("       ", std::string(student(1).extra.view()));
    EXPECT_EQ(75, grade(1, 1));
    EXPECT_EQ(255, grade(2, 2));
    EXPECT_EQ(1, currentStudent());
    EXPECT_EQ(1, currentWork());
}

TEST_F(Load, AListWithoutWorksShowsBlanksForTheirCount) {
    // The third line has an empty label and still counts as a student, hence 3 LEERLINGEN below.
    EXPECT_EQ("returned", load("WERK:,,\r\nWEGING:,,\r\nDATUM: 5/ 3/93,,\r\n" + sep +
                               "1,A,x\r\n2,B,y\r\n,C,\r\n" + sep));
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(0, workCount());
    EXPECT_EQ("    WERKEN", textAt(lastScreen(), 20, 2, 10));
    EXPECT_EQ("  3 LEERLINGEN", textAt(lastScreen(), 20, 1, 14));
}

TEST_F(Load, AShortStudentLineTakesItsTextsFromTheNext) {
    const struct {
        std::string lines, name, extra;
        GradeCell grades[3];
    } cases[] = {
        {"1,A\r\n2,B,x,5\r\n", "A", "2", {0, 0, 5}}, // B and x are no grades
        {"1\r\n2,B,x,5\r\n", "2", "B", {0, 5, 0}},
        // a comma right after the label adds no field
        {"1,\r\n2,B,x,5\r\n", "2", "B", {0, 5, 0}},
        {"1,\r\n2,\r\n3,C,x,5\r\n", "2", "", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // The file starts with the separator: a list without header lines still loads with code 0.
        EXPECT_EQ("returned", load(sep + c.lines + sep));
        EXPECT_EQ(0, ui.errorCode);
        EXPECT_EQ("1                   ", std::string(student(1).label.view()));
        EXPECT_EQ(padded(c.name, 20), std::string(student(1).name.view()));
        EXPECT_EQ(padded(c.extra, 7), std::string(student(1).extra.view()));
        for (std::uint8_t g = 1; g <= 3; ++g)
            EXPECT_EQ(c.grades[g - 1], grade(1, g)) << "grade " << int(g);
    }
}

// The writer ends a student line of a list without works in a comma when
// the extra is blank; the empty field is the extra, not the next line's label.
TEST_F(Load, ALineEndingInACommaHasAnEmptyLastText) {
    EXPECT_EQ("returned", load("WERK:,,\r\nWEGING:,,\r\nDATUM: 5/ 3/93,,\r\n" + sep +
                               "1,Een,\r\n2,,\r\n3,Drie,x\r\n4,,\r\n" + sep));
    EXPECT_EQ(0, ui.errorCode);
    ASSERT_EQ(4, studentCount());
    const char* names[] = {"Een", "", "Drie", ""};
    const char* extras[] = {"", "", "x", ""};
    for (std::uint8_t s = 1; s <= 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(std::to_string(s), std::string(student(s).label.view().substr(0, 1)));
        EXPECT_EQ(padded(names[s - 1], 20), std::string(student(s).name.view()));
        EXPECT_EQ(padded(extras[s - 1], 7), std::string(student(s).extra.view()));
    }
}

TEST_F(Load, TableLimits) {
    // The edges lie at 40 students and 30 grades: a comma after the 30th grade does not count as a
    // 31st, while one more student or grade gives 106. A list without its closing separator also
    // ends in the student limit, although it holds one student.
    const struct {
        std::string name;
        std::string bytes;
        std::uint8_t code;
        std::string message; // on the message line before the error screen
    } cases[] = {
        {"40x30", header + students(40, 30) + sep, 0, ""},
        {"30 and a comma", header + students(2, 30, true) + sep, 0, ""},
        {"41 students", header + students(41, 2) + sep, 106, "MEER DAN 40 LEERLINGEN !!!"},
        {"31 grades", header + students(2, 31) + sep, 106, "MEER DAN 30 CIJFERS !!!"},
        {"10000 grades", header + students(1, 10000) + sep, 106, "MEER DAN 30 CIJFERS !!!"},
        {"no students", header + sep, 3, ""},
        {"no separator", "SCHOOL:Oost\r\n1,A,,5\r\n", 3, ""},
        {"no closing separator", header + "1,A,,5\r\n", 106, "MEER DAN 40 LEERLINGEN !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit message takes the first Enter and the error screen the second. Loads that show
        // one screen leave the second unused.
        std::string outcome = load(c.bytes, "{Enter}{Enter}");
        EXPECT_EQ("returned", outcome);
        EXPECT_EQ(c.code, ui.errorCode);
        if (!c.message.empty()) {
            ASSERT_GE(script::screens().size(), 2u);
            EXPECT_EQ(c.message, messageOf(script::screens()[0]));
        }
        if (c.code == 0) {
            EXPECT_EQ(1u, script::screens().size());
            continue;
        }
        EXPECT_LE(studentCount(), maxStudents);
        EXPECT_EQ("FOUT BIJ INLEZEN  ", textAt(lastScreen(), 1, 1, 18));
        // The number is right-aligned in three places, so 3 shows as two blanks and a 3, and the
        // whole text is 15 characters wide.
        EXPECT_EQ("FOUT NUMMER " + std::string(gradeText(c.code).view()),
                  textAt(lastScreen(), 1, 3, 15));
    }
}

// What a load leaves for its caller: the result, the key pressed on its last
// screen (uppercased on the summary, as pressed on the error screen) and a
// list that is no longer marked as changed.
TEST_F(Load, ItLeavesItsResultAndTheLastKey) {
    // In the last case x answers the limit message and Enter the error screen, so the key left is
    // 13, not the x.
    const struct {
        std::string name, bytes; // no file for empty bytes
        std::string keys;
        std::uint8_t code, key;
    } cases[] = {
        {"good", header + students(2, 2) + sep, "j", 0, 'J'},
        {"good, Esc", header + students(2, 2) + sep, "{Esc}", 0, 27},
        {"missing", "", "{Enter}", 2, 13},
        {"no students", header + sep, "{Enter}", 3, 13},
        {"41 students", header + students(41, 1) + sep, "x{Enter}", 106, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the list of the case before would still be there for the missing one.
        std::remove("KLNE3B_.SDF");
        ui.modified = true;
        // None of the cases expects a question mark, so a load that left the key alone would show.
        ui.lastKey = '?';
        EXPECT_EQ("returned", load(c.bytes.empty() ? nullptr : &c.bytes, c.keys));
        EXPECT_EQ(c.code, ui.errorCode);
        EXPECT_EQ(c.key, ui.lastKey);
        EXPECT_FALSE(ui.modified);
        EXPECT_EQ(0u, script::keysLeft());
    }
}

// The old subject and class lines are drawn by hand and must be gone from the screen afterwards.
TEST_F(Load, AMissingFileShowsItsNameOverTheListChoice) {
    // The list choice as it stands when the load starts.
    titleScreen();
    writeText("Kiezen cijferlijst:");
    gotoXY(1, 3);
    writeText("Geef het vak :  NE ");
    gotoXY(1, 4);
    writeText("Geef de klas :  3B_ ");
    EXPECT_EQ("returned", load(nullptr));
    EXPECT_EQ(2, ui.errorCode);
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║FOUT BIJ INLEZEN  :                  ║",
                  "║                                     ║",
                  "║FILE KLNE3B_.SDF niet gevonden       ║",
                  "║Druk op <┘ voor een nieuwe poging    ║",
                  "║(of op ESC om te stoppen)            ║",
                  "║                                     ║",
                  "╚══════════════LEZEN VAN KLNE3B_.SDF══╝",
              }),
              lastScreen());
}

// Enter returns to the caller, which can offer another try. Other keys end the program from inside
// the load, with status 0 although nothing was loaded.
TEST_F(Load, AnyKeyButEnterOnTheErrorScreenEndsTheProgram) {
    const struct {
        std::string_view keys, outcome;
    } cases[] = {{"{Enter}", "returned"}, {"{Esc}", "exit 0"}, {"n", "exit 0"}, {"{Up}", "exit 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys));
        EXPECT_EQ(std::string(c.outcome), load(nullptr, c.keys));
    }
}

TEST_F(Load, NamesBuiltFromUnsafeTextAreNotOpened) {
    // The first name points to a real, loadable list in a subdirectory. Opening it would give one
    // student, so code 3 with no students shows that the name was refused; a file merely not found
    // gives 2.
    ASSERT_EQ(0, mkdir("KL", 0755));
    writeFile("KL/X___.SDF", header + students(1, 1) + sep);
    const std::string_view names[] = {"KL/X___.SDF", "KL\\X___.SDF",  "KLC:___.SDF",
                                      "KL*____.SDF", "KL?____.SDF",   "KL\"____.SDF",
                                      "KL<>|__.SDF", "KL\x01_____.SD"};
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        // The fixture's load would put its own file name back, so the script is started directly
        // here.
        gradeList.fileName = name;
        script::start("{Enter}");
        EXPECT_EQ("returned", runScripted(loadGradeList));
        EXPECT_EQ(3, ui.errorCode);
        EXPECT_EQ(0, studentCount());
    }
}

TEST_F(Load, AReadErrorEndsOnTheErrorScreenWithItsNumber) {
    // More than one piece of the reading: the separator line carries 40 000
    // empty columns, which the reader reads and ignores.
    std::string bytes = header + std::string(20, '-') + std::string(40000, ',') + "\r\n" +
                        students(40, 30) + sep;
    writeFile("KLNE3B_.SDF", bytes);
    hostFaults::reset();
    // A first run without faults numbers the host calls, counted from 1 since the reset, to find
    // which of them are reads.
    EXPECT_EQ("returned", load(nullptr, "{Enter}"));
    std::vector<unsigned> reads;
    for (unsigned k = 1; k <= hostFaults::calls(); ++k)
        if (std::string_view(hostFaults::callName(k)) == "read")
            reads.push_back(k);
    ASSERT_GE(reads.size(), 3u);
    for (unsigned k : {reads[0], reads[1], reads[2]}) {
        SCOPED_TRACE(k);
        // The count must restart before each run, as the call to fail is given by its number. The
        // same file and keys make the same calls, so the number found above hits the same read.
        hostFaults::reset();
        hostFaults::failCall(k, EIO);
        EXPECT_EQ("returned", load(nullptr, "{Enter}"));
        EXPECT_EQ(30, ui.errorCode);
        EXPECT_EQ("FOUT NUMMER  30", textAt(lastScreen(), 1, 3, 15));
        EXPECT_EQ(1u, script::screens().size()); // no limit message on the way
    }
    // Clears the planted fault so that it cannot reach a later test.
    hostFaults::reset();
}

// Damaged and hostile files end on a screen, never in a crash or a wait.
TEST_F(Load, HostileFilesEndOnAScreen) {
    std::string columns = "WERK:,,";
    for (int i = 0; i < 10000; ++i)
        columns += ",";
    // The literal with 7, byte 26 and 5 is split in two because a hex escape takes all hex digits
    // that follow, and would otherwise swallow the 5.
    const struct {
        std::string name, bytes;
    } cases[] = {
        {"empty", ""},
        {"NUL bytes", std::string(5000, '\0')},
        {"CR only", std::string(5000, '\r')},
        {"LF only", std::string(5000, '\n')},
        {"1 MB line", std::string(1 << 20, 'A')},
        {"1 MB line after the header", header + std::string(1 << 20, '7') + "\r\n" + sep},
        {"10000 columns", columns + "\r\n" + sep + "1,A\r\n" + sep},
        {"200-character fields", header + std::string(200, 'n') + "," + std::string(200, 'm') +
                                     "," + std::string(200, 'e') + ",75\r\n" + sep},
        {"separators only", sep + sep + sep},
        {"26 in the header", "SCHOOL:A\x1a" + sep + "1,A\r\n" + sep},
        {"26 among the students", header +
                                      "1,A,,7\x1a"
                                      "5\r\n" +
                                      sep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error code is left open, since some of these files may load and others be refused.
        // Two Enters cover a limit message followed by the error screen.
        EXPECT_EQ("returned", load(c.bytes, "{Enter}{Enter}"));
        EXPECT_FALSE(script::screens().empty());
        EXPECT_LE(studentCount(), maxStudents);
        EXPECT_LE(workCount(), maxWorks);
    }
}

// Texts beyond 20, 20 and 7 characters are dropped and do not spill into the next field, so the 75
// is still the first grade.
TEST_F(Load, LongFieldsKeepTheirWidths) {
    EXPECT_EQ("returned", load(header + std::string(200, 'n') + "," + std::string(200, 'm') + "," +
                               std::string(200, 'e') + ",75\r\n" + sep));
    EXPECT_EQ(0, ui.errorCode);
    ASSERT_EQ(1, studentCount());
    EXPECT_EQ(std::string(20, 'n'), std::string(student(1).label.view()));
    EXPECT_EQ(std::string(20, 'm'), std::string(student(1).name.view()));
    EXPECT_EQ(std::string(7, 'e'), std::string(student(1).extra.view()));
    EXPECT_EQ(75, grade(1, 1));
}

TEST_F(Load, TheNextLoadClearsWhatWasRead) {
    EXPECT_EQ("returned", load(header + students(3, 2) + sep));
    EXPECT_EQ(3, studentCount());
    EXPECT_EQ("returned", load(header + "1,Een,,5\r\n" + sep));
    EXPECT_EQ(1, studentCount());
    EXPECT_EQ(5, grade(1, 1));
    // The first list gave this cell and grade 2 of student 3 the value 2; the second list has
    // neither, so a leftover would show.
    EXPECT_EQ(0, grade(1, 2));
    // A cleared student has a name of length 0, unlike a student read with an empty name, whose
    // name is 20 blanks.
    EXPECT_EQ(0, student(2).name.size());
    EXPECT_EQ(0, grade(3, 2));
}

} // namespace
