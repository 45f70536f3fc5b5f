/*
 * Puts list files on disk, reads them into the one shared grade list, and checks the result code,
 * the list and the bytes a write leaves. The tests look at the list through calls such as
 * studentCount, work and grade, so each read replaces what the one before it left there. The
 * fixture marks the screen state before a test and compares it afterwards, so a read or write that
 * touches it fails whichever test is running.
 */
#include "gradelist/list_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "console/ui_state.h"
#include "files/dos_errors.h"
#include "gradelist/gradelist.h"
#include "support/temp_dir.h"

namespace {

const std::string sep = "--------------------\r\n";
// A work's column starts after three commas, in step with the student lines, where label, name and
// extra come before the first grade. The first field of DATUM is the date of the list itself, and
// 8/ 2/93 that of the work.
const std::string header = "SCHOOL:Oost\r\nCURSUS:1993\r\nDOCENT:H. Leraar\r\nVAK:NE\r\n"
                           "KLAS:3B_\r\nWERK:,,,Proefwerk H1\r\nWEGING:,,,10\r\n"
                           "DATUM: 5/ 3/93,,, 8/ 2/93\r\n" +
                           sep;

// The comma after the name ends the name and each grade brings its own in front, so the extra
// stays empty: students(1, 2) gives "1,Leerling 1,,7,7".
std::string students(int n, int grades) {
    std::string text;
    for (int s = 1; s <= n; ++s) {
        text += std::to_string(s) + ",Leerling " + std::to_string(s) + ",";
        for (int g = 1; g <= grades; ++g)
            text += ",7";
        text += "\r\n";
    }
    return text;
}

class ListFile : public TempDirTest {
  protected:
    // The reading and writing draw nothing, wait for no key and leave the
    // state of the screens alone.
    void TearDown() override {
        EXPECT_TRUE(script::screens().empty());
        EXPECT_EQ(0, std::memcmp(video.cells, blank.cells, sizeof video.cells));
        EXPECT_TRUE(ui.modified);
        EXPECT_EQ(99, ui.errorCode);
        TempDirTest::TearDown();
    }
    void SetUp() override {
        TempDirTest::SetUp();
        script::start("");
        // Copied after script::start, so whatever that does to the video memory does not count as
        // drawing.
        blank = video;
        // True and 99 are marks: a read or write that cleared the flag or stored its own result
        // code here would show in TearDown.
        ui.modified = true;
        ui.errorCode = 99;
    }
    VideoMemory blank;
};

TEST_F(ListFile, AReadGivesItsResultAndWhatRanOver) {
    // A list that runs over keeps what fitted: of 41 students 40 stay, and with 31 grades on a
    // line the count stops at the first student.
    const struct {
        std::string name, bytes; // no file for empty bytes
        std::uint8_t error;
        ListOverflow overflow;
        std::uint8_t students;
    } cases[] = {
        {"good", header + students(2, 1) + sep, 0, ListOverflow::none, 2},
        {"missing", "", dosError::fileNotFound, ListOverflow::none, 0},
        {"41 students", header + students(41, 1) + sep, listError::tooLarge, ListOverflow::students,
         40},
        {"31 grades", header + students(2, 31) + sep, listError::tooLarge, ListOverflow::grades, 1},
        {"no students", header + sep, listError::incomplete, ListOverflow::none, 0},
        {"no separator", "SCHOOL:Oost\r\n1,A,,5\r\n", listError::incomplete, ListOverflow::none, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one name, so without this the missing case would find the file of the
        // case before it.
        std::remove("KLNE3B_.SDF");
        if (!c.bytes.empty())
            writeFile("KLNE3B_.SDF", c.bytes);
        // The read must leave this name alone, whether it succeeds or fails.
        gradeList.fileName = "KEPT.SDF";
        // Asked for in lower case while the file is written in upper case: the letter case of the
        // name must not matter.
        ListRead read = readGradeListFile("klne3b_.sdf");
        EXPECT_EQ(c.error, read.error);
        EXPECT_EQ(c.overflow, read.overflow);
        EXPECT_EQ(c.students, studentCount());
        EXPECT_EQ("KEPT.SDF", gradeList.fileName);
    }
}

TEST_F(ListFile, AWrittenListIsReadBackWithItsDate) {
    writeFile("KLNE3B_.SDF", header + students(3, 1) + sep);
    ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
    grade(2, 1) = 85;
    ASSERT_EQ(0, writeGradeListFile("KLNE3B_.SDF", "14/11/23"));
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("DATUM:14/11/23,,,"));
    // Empties the memory, so the 85 and the date checked below can only come from the file.
    resetGradeList();
    ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
    EXPECT_EQ(3, studentCount());
    EXPECT_EQ(85, grade(2, 1));
    EXPECT_EQ("14/11/23", gradeList.updated);
}

// The first line end of a file decides whether LF alone ends its lines:
// in a file of CR LF line ends a bare LF is dropped and the field goes on,
// in a file of LF line ends it ends the line (CR LF there too).
TEST_F(ListFile, ABareLineFeedEndsALineOnlyInAFileOfLineFeeds) {
    auto lf = [](std::string text) {
        // Erasing the CR moves its LF to the same index, so the search can go on from there.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        return text;
    };
    const std::string crlf = header + students(2, 1) + sep;
    std::string titleCut = crlf;
    // With the LF dropped the title is "H1" again, and the comma after it starts a second work,
    // "Toets".
    titleCut.replace(titleCut.find("H1"), 2, "H\n1,Toets");
    std::string nameCut = crlf;
    nameCut.replace(nameCut.find("Leerling 2"), 10, "Leer\nling 2");
    std::string lfWithCrLf = lf(crlf);
    // Only the line end before student 2 changes; the first one in the file stays a bare LF, and
    // that one decides.
    lfWithCrLf.replace(lfWithCrLf.find("\n2,"), 1, "\r\n");
    const struct {
        std::string name, bytes;
        std::uint8_t works, students;
        std::string_view title1, title2, name2;
        GradeCell grade21;
    } cases[] = {
        {"CR LF, a bare LF in a title", titleCut, 2, 2, "Proefwerk H1        ", "Toets               ",
         "Leerling 2          ", 7},
        {"CR LF, a bare LF in a name", nameCut, 1, 2, "Proefwerk H1        ", "", "Leerling 2          ",
         7},
        {"LF", lf(crlf), 1, 2, "Proefwerk H1        ", "", "Leerling 2          ", 7},
        {"LF, one line in CR LF", lfWithCrLf, 1, 2, "Proefwerk H1        ", "",
         "Leerling 2          ", 7},
        // The line ends after "Leer"; the extra comes from the next line.
        {"LF, a bare LF in a name", lf(nameCut), 1, 2, "Proefwerk H1        ", "",
         "Leer                ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("KLNE3B_.SDF", c.bytes);
        ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
        EXPECT_EQ(c.works, workCount());
        EXPECT_EQ(c.students, studentCount());
        EXPECT_EQ(c.title1, work(1).title.view());
        if (c.works > 1) {
            EXPECT_EQ(c.title2, work(2).title.view());
        }
        EXPECT_EQ(c.name2, student(2).name.view());
        // In the cut LF case "ling 2" is taken as the extra, so the empty field after it becomes
        // grade 1 and reads as 0.
        EXPECT_EQ(c.grade21, grade(2, 1));
        EXPECT_EQ(7, grade(1, 1));
    }
}

TEST_F(ListFile, AFailedWriteKeepsTheOldFile) {
    const std::string old = header + students(1, 1) + sep;
    writeFile("KLNE3B_.SDF", old);
    ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
    // Two refusals with codes of their own: a folder that does not exist, and a device name in
    // place of a file.
    EXPECT_EQ(dosError::pathNotFound, writeGradeListFile("NOWHERE/KLNE3B_.SDF", "14/11/23"));
    EXPECT_EQ(dosError::accessDenied, writeGradeListFile("PRN", "14/11/23"));
    EXPECT_EQ(old, readFile("KLNE3B_.SDF"));
}

} // namespace
