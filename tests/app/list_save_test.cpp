#include "app/list_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/list_load.h"
#include "console/format.h"
#include "console/ui_state.h"
#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/save/held_list.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "support/fault_errors.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"

namespace {

class Save : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        gradeList.subject = "NE";
        gradeList.classCode = "3B_";
        gradeList.fileName = "KLNE3B_.SDF";
    }
    std::string save(std::string_view keys = "{Enter}", HostDate day = {2023, 11, 14}) {
        script::start(keys, day);
        return runScripted(saveGradeList);
    }
    std::string load() {
        script::start("{Enter}{Enter}");
        return runScripted(loadGradeList);
    }
};

// The list of the twelve-line example: two works, two students.
void exampleList() {
    headerText(1) = "Scholengemeenschap Oost"; // held as its first 20 characters
    headerText(2) = "1992/93";
    headerText(3) = "H. Leraar";
    addSampleWork("Proefwerk H1", 10, " 8/ 2/93");
    addSampleWork("Overhoring 2", 5, "26/ 2/93");
    addSampleStudent("Leerling Een", "1");
    addSampleStudent("Leerling Twee", "2");
    grade(1, 1) = 75;
    grade(1, 2) = 80;
    grade(2, 1) = 0;
    grade(2, 2) = 255;
}

TEST_F(Save, TheExampleListIsWrittenByteForByte) {
    exampleList();
    ui.modified = true;
    EXPECT_EQ("returned", save("", {1993, 3, 5}));
    EXPECT_FALSE(ui.modified);
    EXPECT_EQ("SCHOOL:Scholengemeenschap O\r\n"
              "CURSUS:1992/93\r\n"
              "DOCENT:H. Leraar\r\n"
              "VAK:NE\r\n"
              "KLAS:3B_\r\n"
              "WERK:,,,Proefwerk H1,Overhoring 2\r\n"
              "WEGING:,,,10,5\r\n"
              "DATUM: 5/ 3/93,,, 8/ 2/93,26/ 2/93\r\n"
              "--------------------\r\n"
              "1,Leerling Een,,75,80\r\n"
              "2,Leerling Twee,,0,255\r\n"
              "--------------------\r\n",
              readFile("KLNE3B_.SDF"));
    EXPECT_TRUE(script::screens().empty()); // no message after a good save
}

TEST_F(Save, ListsWithoutWorksAndBlankTexts) {
    addSampleStudent("Een", "");
    addSampleStudent("", "x2", "ex");
    ui.modified = true;
    EXPECT_EQ("returned", save(""));
    EXPECT_EQ("SCHOOL:\r\nCURSUS:\r\nDOCENT:\r\nVAK:NE\r\nKLAS:3B_\r\n"
              "WERK:,,\r\nWEGING:,,\r\nDATUM:14/11/23,,\r\n"
              "--------------------\r\n"
              ",Een,\r\n"
              "x2,,ex\r\n"
              "--------------------\r\n",
              readFile("KLNE3B_.SDF"));
}

TEST_F(Save, AListWithoutStudentsIsNotWritten) {
    ui.modified = true;
    EXPECT_EQ("returned", save("x"));
    EXPECT_EQ("Nog geen LEERLING aanwezig", messageOf(lastScreen()));
    EXPECT_EQ('X', ui.lastKey);
    EXPECT_TRUE(ui.modified);
    EXPECT_FALSE(fileExists("KLNE3B_.SDF"));
}

TEST_F(Save, TheDemoClassIsInTheWrittenFormat) {
    const std::string demo = readFile(std::string(KWANTO_SOURCE_DIR) + "/examples/KL_____.SDF");
    writeFile("KL_____.SDF", demo);
    gradeList.subject = "__";
    gradeList.classCode = "___";
    gradeList.fileName = "KL_____.SDF";
    ASSERT_EQ("returned", load());
    ASSERT_EQ(0, ui.errorCode);
    EXPECT_EQ(12, studentCount());
    EXPECT_GE(workCount(), 3);
    EXPECT_EQ("returned", save("", {2023, 11, 14}));
    EXPECT_TRUE(readFile("KL_____.SDF") == demo) << readFile("KL_____.SDF");
}

// Everything that a save and a load carry, to compare two lists.
std::string listText() {
    std::string t;
    auto add = [&t](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts)
            t += part;
    };
    for (std::uint8_t i = 1; i <= 3; ++i)
        add({"[", headerText(i), "]"});
    add({"\n", std::to_string(studentCount()), " ", std::to_string(workCount()), "\n"});
    for (std::uint8_t w = 1; w <= maxWorks; ++w)
        add({"[", work(w).title, "|", std::to_string(work(w).weight), "|", work(w).date, "]"});
    for (std::uint8_t s = 1; s <= maxStudents; ++s) {
        add({"\n[", student(s).label, "|", student(s).name, "|", student(s).extra, "]"});
        for (std::uint8_t w = 1; w <= maxWorks; ++w)
            add({" ", std::to_string(grade(s, w))});
    }
    return t;
}

TEST_F(Save, ASaveAndALoadGiveTheListBack) {
    headerText(1) = "Oost  ";
    headerText(2) = "1992/93";
    headerText(3) = "H. \"Leraar\"";
    addSampleWork("Proefwerk H1", 10, " 8/ 2/93");
    addSampleWork("", 0, "?\?/?\?/?\?");
    addSampleWork("Toets \"3\"", 255, "1/2/3???");
    addSampleStudent("Leerling Een", "1", "extra");
    addSampleStudent("", "x", "");
    addSampleStudent("Drie", "", "7");
    const GradeCell cells[] = {0, 1, 55, 100, 101, 150, 254, 255, 75};
    for (std::uint8_t s = 1; s <= 3; ++s)
        for (std::uint8_t w = 1; w <= 3; ++w)
            grade(s, w) = cells[(s * 3 + w) % 9];
    grade(1, 4) = 90; // beyond the works: not written
    ui.modified = true;
    ASSERT_EQ("returned", save("", {2024, 2, 29}));

    // What the load gives back differs only in these ways.
    headerText(1) = "Oost";
    headerText(3) = "H. Leraar";
    work(2).title = "";
    work(3).title = "Toets 3             ";
    grade(1, 4) = 0;
    std::string expected = listText();

    ASSERT_EQ("returned", load());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(expected, listText());
    EXPECT_EQ("29/ 2/24", std::string(gradeList.updated.view()));
    EXPECT_FALSE(ui.modified);
}

// Without works the student lines hold only their three texts, so a blank
// extra ends the line in a comma; every student comes back as it was.
TEST_F(Save, AListWithoutWorksAndBlankTextsComesBack) {
    headerText(2) = "2023";
    const struct {
        std::string_view name, label, extra;
    } students[] = {
        {"Een", "1", ""}, {"", "2", ""}, {"", "", ""}, {"Vier", "x4", "e"}, {"Vijf", "", ""},
    };
    for (const auto& s : students)
        addSampleStudent(s.name, s.label, s.extra);
    grade(2, 1) = 75; // beyond the works: not written
    ui.modified = true;
    ASSERT_EQ("returned", save(""));
    grade(2, 1) = 0;
    const std::string expected = listText();

    ASSERT_EQ("returned", load());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(expected, listText());
}

TEST_F(Save, AFullDiskKeepsTheOldFileAndTheChanges) {
    exampleList();
    ASSERT_EQ("returned", save(""));
    const std::string old = readFile("KLNE3B_.SDF");
    for (std::uint8_t s = 3; s <= 40; ++s)
        addSampleStudent("Nog een leerling", "n");
    ui.modified = true;

    std::string outcome;
    {
        FileSizeLimit limit(old.size() + 10);
        ASSERT_TRUE(limit.active());
        outcome = save("{Enter}");
    }

    EXPECT_EQ("returned", outcome);
    EXPECT_EQ(dosError::diskFull, ui.errorCode);
    EXPECT_EQ("FOUTMELDING : 39", messageOf(lastScreen()));
    EXPECT_TRUE(ui.modified);
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == old);
    EXPECT_TRUE(readFile("KLNE3B_.BAK") == old);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}), dirEntries(dir));
    // The rescue file meets the same limit: the line after the end says so.
    EXPECT_TRUE(dirEntries(rescueDir()).empty());
    ASSERT_EQ(1u, script::endNotes().size());
    EXPECT_EQ("kwanto: the changes to KLNE3B_.SDF could not be kept anywhere: the save failed "
              "(FOUTMELDING 39: File too large), and so did a rescue copy in " +
                  rescueDir() + ", beside the list and in /var/tmp/kwanto-" +
                  std::to_string(::geteuid()) + " (FOUTMELDING 39: File too large)",
              script::endNotes()[0]);
    // The folder that the last try made under /var/tmp goes, when it is empty.
    ::rmdir(("/var/tmp/kwanto-" + std::to_string(::geteuid())).c_str());
}

// A list that would not read back as it is in memory is not written: the
// file stays as it was, the changes go to a rescue file and the line after
// the end says which text it was.
TEST_F(Save, AListThatWouldNotLoadAsItIsIsNotWritten) {
    exampleList();
    ASSERT_EQ("returned", save(""));
    const std::string old = readFile("KLNE3B_.SDF");
    student(2).label = "---";
    grade(1, 1) = 60;
    ui.modified = true;
    EXPECT_EQ("returned", save("{Enter}"));
    EXPECT_EQ(listError::notAsMeant, ui.errorCode);
    EXPECT_EQ("FOUTMELDING :107", messageOf(lastScreen()));
    EXPECT_TRUE(ui.modified);
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == old);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir)); // no .BAK
    ASSERT_EQ(1u, dirEntries(rescueDir()).size());
    EXPECT_NE(std::string::npos,
              readFile(rescueDir() + "/" + dirEntries(rescueDir())[0]).find("\r\n---,Leerling Twee"));
    ASSERT_EQ(1u, script::endNotes().size());
    EXPECT_EQ(0u, script::endNotes()[0].find(
                      "kwanto: KLNE3B_.SDF could not be saved (FOUTMELDING 107: the file written "
                      "would not load as the list is: it would load with 1 students, not 2); the "
                      "changes are kept in " + rescueDir() + "/"));
    // Mended, it is saved.
    student(2).label = "2";
    EXPECT_EQ("returned", save(""));
    EXPECT_FALSE(ui.modified);
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("1,Leerling Een,,60,80"));
}

// The rescue folder of XDG_STATE_HOME cannot be used: the one in the home
// folder takes the rescue; when that one is open to others, a hidden .rescue
// file beside the list does, readable by the user only.
TEST_F(Save, ARescueFallsBackToTheHomeFolderThenBesideTheList) {
    struct Env {
        const char* name;
        std::string old;
        bool had;
        Env(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
            if (had)
                old = std::getenv(n);
            if (value)
                ::setenv(n, value, 1);
            else
                ::unsetenv(n);
        }
        ~Env() {
            if (had)
                ::setenv(name, old.c_str(), 1);
            else
                ::unsetenv(name);
        }
    };
    exampleList();
    ASSERT_EQ("returned", save(""));
    const std::string home = dir + "/home", homeRescue = home + "/.local/state/kwanto/rescue";
    writeFile("not-a-folder", "");
    Env h("HOME", home.c_str());
    const struct {
        const char* what;
        std::string state; // "" for no XDG_STATE_HOME
        mode_t homeMode;   // of the home rescue folder, made before; 0 for none
        std::string folder;
        std::string ending;
    } cases[] = {
        {"XDG_STATE_HOME is a file", dir + "/not-a-folder", 0, homeRescue, ".SDF"},
        {"the home one is open to others", "", 0755, dir, ".rescue"},
        {"XDG_STATE_HOME's is open to others", home + "/.local/state", 0777, dir, ".rescue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + home + "' " + dir + "/.*.rescue").c_str());
        if (c.homeMode != 0) {
            ASSERT_EQ(0, std::system(("mkdir -p '" + homeRescue + "'").c_str()));
            ASSERT_EQ(0, ::chmod(homeRescue.c_str(), c.homeMode));
        }
        Env state("XDG_STATE_HOME", c.state.empty() ? nullptr : c.state.c_str());
        listLoaded();
        student(2).label = "---";
        ui.modified = true;
        EXPECT_EQ("returned", save("{Enter}"));
        EXPECT_EQ(listError::notAsMeant, ui.errorCode);
        std::string rescued;
        // Beside the list the name is hidden, never taken for a list.
        const std::string start = c.ending == ".rescue" ? ".KLNE3B_-" : "KLNE3B_-";
        for (const std::string& name : dirEntries(c.folder))
            if (name.find(start) == 0)
                rescued = name;
        ASSERT_NE("", rescued) << (script::endNotes().empty() ? "" : script::endNotes().back());
        EXPECT_EQ(c.ending, rescued.substr(rescued.rfind('.')));
        struct stat st;
        ASSERT_EQ(0, ::stat((c.folder + "/" + rescued).c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        EXPECT_NE(std::string::npos, readFile(c.folder + "/" + rescued).find("---,Leerling Twee"));
        student(2).label = "2";
    }
}

TEST_F(Save, AnUnsafeNameIsNotWritten) {
    exampleList();
    ui.modified = true;
    gradeList.fileName = "KL/X___.SDF";
    EXPECT_EQ("returned", save("{Enter}"));
    EXPECT_EQ("FOUTMELDING :  3", messageOf(lastScreen()));
    EXPECT_TRUE(ui.modified);
    EXPECT_EQ((std::vector<std::string>{"drive"}), dirEntries(dir));
}

// The largest list: 40 students with 30 grades each.
void largestList() {
    headerText(1) = "School";
    for (std::uint8_t w = 1; w <= maxWorks; ++w)
        addSampleWork("Werk " + std::to_string(w), static_cast<std::uint8_t>(w % 11), "14/11/23");
    for (std::uint8_t s = 1; s <= maxStudents; ++s) {
        addSampleStudent("Leerling " + std::to_string(s), std::to_string(s), "e");
        for (std::uint8_t w = 1; w <= maxWorks; ++w)
            grade(s, w) = static_cast<GradeCell>((s * 7 + w * 3) % 101);
    }
}

// Every host call of a save fails in turn. Up to the rename the old file
// stays byte for byte; after it the new file is complete. The failure is
// shown, the list stays modified, and no temporary file is left. A clean save
// afterwards loads back to the same list.
TEST_F(Save, EveryFailingHostCallOfASaveIsShownAndLosesNothing) {
    largestList();
    ui.modified = true;
    ASSERT_EQ("returned", save(""));
    const std::string old = readFile("KLNE3B_.SDF");
    grade(40, 30) = 99;
    grade(1, 1) = 255;
    const std::string changed = listText();

    ui.modified = true;
    hostFaults::reset();
    ASSERT_EQ("returned", save(""));
    const std::string fresh = readFile("KLNE3B_.SDF");
    ASSERT_NE(old, fresh);
    const unsigned total = hostFaults::calls();
    const unsigned renameAt = hostFaults::lastCallNamed("rename");
    ASSERT_GT(renameAt, 0u);
    ASSERT_GT(total, 10u);

    std::vector<std::string> names;
    for (unsigned k = 1; k <= total; ++k)
        names.push_back(hostFaults::callName(k));
    // The .BAK is made first, up to its own rename; then the new file.
    unsigned backupEnd = 1;
    while (backupEnd < total && names[backupEnd - 1] != "rename")
        ++backupEnd;
    ASSERT_LT(backupEnd, renameAt);
    unsigned rescuedSaves = 0, savedAnyway = 0;
    for (const auto& e : saveFaultErrors) {
        for (unsigned k = 1; k <= total; ++k) {
            writeFile("KLNE3B_.SDF", old);
            forgetListFile(); // the file put back is no list loaded before
            ui.modified = true;
            hostFaults::reset();
            hostFaults::failCall(k, e.err);
            std::string outcome = save("{Enter}");
            SCOPED_TRACE("call " + std::to_string(k) + " (" + names[k - 1] + ") errno " +
                         std::to_string(e.err));
            hostFaults::reset();
            EXPECT_EQ("returned", outcome);
            EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}),
                      dirEntries(dir));
            EXPECT_TRUE(readFile("KLNE3B_.BAK") == old);
            auto rescues = dirEntries(rescueDir());
            // Closing the synced directory, the mark on a new file that keeps
            // other programs' clean-ups off it, or the .BAK, which does not
            // stop the save: nothing is lost. A folder that refuses the new
            // file gets the text in place, after a rescue copy of the old.
            bool inPlace = k == backupEnd + 1 && e.err == EACCES;
            if (k == total || names[k - 1] == "lock" || (k > 1 && k <= backupEnd) || inPlace) {
                EXPECT_FALSE(ui.modified);
                EXPECT_TRUE(readFile("KLNE3B_.SDF") == fresh);
                ASSERT_EQ(inPlace ? 1u : 0u, rescues.size());
                if (inPlace) {
                    EXPECT_TRUE(readFile(rescueDir() + "/" + rescues[0]) == old);
                }
                for (const std::string& r : rescues) {
                    unlink((rescueDir() + "/" + r).c_str());
                }
                ++savedAnyway;
                continue;
            }
            EXPECT_EQ("FOUTMELDING :" + std::string(gradeText(e.dos).view()),
                      messageOf(lastScreen()));
            EXPECT_EQ(e.dos, ui.errorCode);
            EXPECT_TRUE(ui.modified);
            EXPECT_TRUE(readFile("KLNE3B_.SDF") == (k <= renameAt ? old : fresh))
                << "the file is neither the old list nor the whole new one";
            // The list is in a rescue file, as the save would have written it,
            // and the line after the end names it.
            ASSERT_EQ(1u, rescues.size());
            const std::string rescue = rescueDir() + "/" + rescues[0];
            EXPECT_TRUE(readFile(rescue) == fresh) << "the rescue file is not the list";
            ASSERT_EQ(1u, script::endNotes().size());
            EXPECT_NE(std::string::npos, script::endNotes()[0].find("the changes are kept in " + rescue))
                << script::endNotes()[0];
            unlink(rescue.c_str());
            ++rescuedSaves;

            // The next save, without a fault, writes the list, and it loads back.
            ASSERT_EQ("returned", save(""));
            EXPECT_EQ(0, ui.errorCode);
            EXPECT_FALSE(ui.modified);
            EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}),
                      dirEntries(dir));
            ASSERT_EQ("returned", load());
            EXPECT_EQ(0, ui.errorCode);
            EXPECT_EQ(changed, listText());
        }
    }

    std::cout << "[ faults   ] " << std::size(saveFaultErrors) * total << " failing calls over "
              << total << " calls of a save: " << rescuedSaves << " failed saves rescued, "
              << savedAnyway << " saves went on\n";
    ASSERT_EQ("returned", save(""));
    EXPECT_FALSE(ui.modified);
    ASSERT_EQ("returned", load());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(changed, listText());
}

TEST_F(Save, InterruptedAndShortWritesOfASaveWriteTheWholeList) {
    largestList();
    ui.modified = true;
    // Calls are counted over an existing file, as in the walk below.
    writeFile("KLNE3B_.SDF", "old");
    hostFaults::reset();
    ASSERT_EQ("returned", save(""));
    const std::string whole = readFile("KLNE3B_.SDF");
    const unsigned total = hostFaults::calls();
    unsigned writes = 0;
    for (unsigned k = 1; k <= total; ++k)
        writes += std::string_view(hostFaults::callName(k)) == "write" ||
                  std::string_view(hostFaults::callName(k)) == "copy";
    std::cout << "[ faults   ] " << total << " interrupted calls and " << writes
              << " short writes and copies of a save\n";
    for (unsigned k = 1; k <= total; ++k) {
        for (bool shortOne : {false, true}) {
            writeFile("KLNE3B_.SDF", "old");
            ui.modified = true;
            hostFaults::reset();
            if (shortOne)
                hostFaults::shortWrite(k);
            else
                hostFaults::failCall(k, EINTR);
            std::string outcome = save("");
            SCOPED_TRACE("call " + std::to_string(k) + (shortOne ? " short" : " EINTR"));
            hostFaults::reset();
            EXPECT_EQ("returned", outcome);
            EXPECT_FALSE(ui.modified);
            EXPECT_EQ(0, ui.errorCode);
            EXPECT_TRUE(script::screens().empty()) << "a message was shown";
            EXPECT_TRUE(readFile("KLNE3B_.SDF") == whole);
            EXPECT_EQ("old", readFile("KLNE3B_.BAK"));
            EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}),
                      dirEntries(dir));
        }
    }
}

} // namespace
