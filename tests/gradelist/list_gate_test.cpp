// The gate of every list write: what would not read back as the list in
// memory is never written, and the old file stays as it was.
#include <dirent.h>

#include <algorithm>
#include <vector>

#include <functional>
#include <string>

#include "files/text/text_reading.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "support/largest_list.h"
#include "support/temp_dir.h"

namespace {

const std::string oldList = "SCHOOL:Oost\r\nCURSUS:1993\r\nDOCENT:H. Leraar\r\nVAK:NE\r\n"
                            "KLAS:3B_\r\nWERK:,,,Proefwerk H1,Toets\r\nWEGING:,,,10,5\r\n"
                            "DATUM: 5/ 3/93,,, 8/ 2/93, 9/ 2/93\r\n--------------------\r\n"
                            "1,Een,,75,80\r\n2,Twee,,0,255\r\n3,Drie,x,60,70\r\n"
                            "--------------------\r\n";

// The names in the folder, sorted, joined with blanks.
std::string folderNames() {
    std::vector<std::string> names;
    DIR* d = ::opendir(".");
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && name != "drive")
            names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

class ListGate : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile("KLNE3B_.SDF", oldList);
        ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
    }
};

TEST_F(ListGate, AListThatWouldReadBackOtherwiseIsNotWritten) {
    const struct {
        const char* what;
        std::function<void()> change;
        ListPart part;
        std::uint8_t index;
    } cases[] = {
        // The reader takes a label of three dashes as the closing separator.
        {"label ---", [] { student(2).label = "---"; }, ListPart::students, 1},
        {"label ---7", [] { student(3).label = "---7"; }, ListPart::students, 2},
        // A comma splits a text into two fields.
        {"comma in a name", [] { student(1).name = "Een, Anna"; }, ListPart::name, 1},
        {"comma in a title", [] { work(2).title = "Toets, deel 2"; }, ListPart::works, 3},
        {"comma in a label", [] { student(2).label = "2,5"; }, ListPart::label, 2},
        // The reader skips what comes before the first letter or digit.
        {"SCHOOL text after a blank", [] { headerText(1) = " 'Oost"; }, ListPart::header, 1},
        {"DOCENT text of dashes", [] { headerText(3) = "--x"; }, ListPart::header, 3},
        // Control characters are dropped by the reader.
        {"control character", [] { student(3).extra = "a\x01" "b"; }, ListPart::extra, 3},
        {"tab in a date", [] { work(1).date = "8/\t2/93"; }, ListPart::date, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
        c.change();
        std::string label2(student(2).label.view());
        EXPECT_EQ(listError::notAsMeant, checkListWrite("14/11/23"));
        EXPECT_EQ(c.part, lastListDifference().part);
        EXPECT_EQ(c.index, lastListDifference().index);
        EXPECT_EQ(listError::notAsMeant, writeGradeListFile("KLNE3B_.SDF", "14/11/23"));
        // Nothing written, nothing left, no .BAK, and the list in memory is
        // the one meant.
        EXPECT_EQ(oldList, readFile("KLNE3B_.SDF"));
        EXPECT_EQ("KLNE3B_.SDF", folderNames());
        EXPECT_EQ(3, studentCount());
        EXPECT_EQ(2, workCount());
        EXPECT_EQ(label2, student(2).label.view());
    }
}

TEST_F(ListGate, WhatReadsBackAsItIsIsWritten) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing changed", [] {}},
        {"a grade", [] { grade(2, 1) = 85; }},
        // Double quotes are dropped by the reader by the format's own rule.
        {"a quote in a title", [] { work(1).title = "\"H1\" toets"; }},
        {"a label starting with two dashes", [] { student(2).label = "--2"; }},
        {"a name starting with dashes", [] { student(2).name = "---"; }},
        {"a title like the separator", [] { work(2).title = "---"; }},
        {"a blank label", [] { student(1).label = ""; }},
        {"no works", [] { workCount() = 0; }},
        {"a SCHOOL text of one dash", [] { headerText(1) = "-"; }},
        {"no students", [] { studentCount() = 0; }},
        // A date of blanks at its end comes back filled up with '?'.
        {"a date with blanks at its end", [] { work(1).date = "1/2/3   "; }},
        // Code page 437 bytes that are UTF-8 make the file read as UTF-8: its
        // bytes stay as they are.
        {"code page 437 that reads as UTF-8", [] { student(2).name = "Tw\xC3\xA9"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("KLNE3B_.SDF", oldList);
        ASSERT_EQ(0, readGradeListFile("KLNE3B_.SDF").error);
        c.change();
        EXPECT_EQ(0, writeGradeListFile("KLNE3B_.SDF", "14/11/23"));
        EXPECT_EQ(ListPart::none, lastListDifference().part);
    }
}

// Every list of the loader's fuzz seeds that loads is written by its save:
// the format's own changes (a date filled up with '?', trailing blanks) are
// no difference.
TEST_F(ListGate, EveryFuzzSeedThatLoadsPassesTheGate) {
    std::string folder = std::string(KWANTO_SOURCE_DIR) + "/fuzz/corpus/load";
    DIR* d = ::opendir(folder.c_str());
    ASSERT_NE(nullptr, d);
    int loaded = 0;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        SCOPED_TRACE(e->d_name);
        writeFile("KLFUZZ_.SDF", readFile(folder + "/" + e->d_name));
        if (readGradeListFile("KLFUZZ_.SDF").error != 0)
            continue;
        ++loaded;
        EXPECT_EQ(0, checkListWrite("14/11/23"))
            << static_cast<int>(lastListDifference().part) << " "
            << int{lastListDifference().index};
    }
    ::closedir(d);
    EXPECT_GT(loaded, 5);
}

TEST_F(ListGate, TheLargestListPassesAndIsWrittenWhole) {
    fillLargestList(7, 1);
    ASSERT_EQ(0, writeGradeListFile(largestListFile, "14/11/23"));
    ASSERT_EQ(0, readGradeListFile(largestListFile).error);
    EXPECT_EQ("", differenceFromLargestList(7, 1));
}

} // namespace
