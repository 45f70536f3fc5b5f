#include "app/flow.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/ui_state.h"
#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/save/held_list.h"
#include "gradelist/gradelist.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"

namespace {

const std::string sep = "--------------------\r\n";
const std::string twoWorks = "SCHOOL:Oost\r\nCURSUS:1993\r\nDOCENT:H. Leraar\r\nVAK:NE\r\n"
                             "KLAS:3B_\r\nWERK:,,,Proefwerk H1,Overhoring 2\r\n"
                             "WEGING:,,,10,5\r\nDATUM: 5/ 3/93,,, 8/ 2/93,26/ 2/93\r\n" +
                             sep + "1,Leerling Een,,0,80\r\n2,Leerling Twee,,0,255\r\n" + sep;
// The keys from the banner to the main menu of the list NE 3B.
const std::string toNe3bMenu = "{Enter}ne{Enter}3b{Enter}{Enter}";
const std::string noWorks =
    "WERK:,,\r\nWEGING:,,\r\nDATUM: 5/ 3/93,,\r\n" + sep + "1,Leerling Een,ex\r\n" + sep;

class Flow : public TempDirTest {
  protected:
    std::string run(std::string_view keys) {
        script::start(keys);
        return runScripted(runProgram);
    }
    // The first recorded screen whose message line holds the text.
    std::string screenWithMessage(std::string_view message) {
        for (const std::string& s : script::screens())
            if (messageOf(s) == message)
                return s;
        return "no screen with the message " + std::string(message);
    }
    // The first recorded screen that shows the text.
    std::string screenShowing(std::string_view text) {
        for (const std::string& s : script::screens())
            if (s.find(text) != std::string::npos)
                return s;
        return "no screen showing " + std::string(text);
    }
};

TEST_F(Flow, TheBannerThenTheListChoice) {
    EXPECT_EQ("ended", run("{Enter}"));
    ASSERT_EQ(2u, script::screens().size());
    EXPECT_EQ(screenFile("banner.txt"), script::screens()[0]);
    EXPECT_EQ(screenFile("list_choice.txt"), script::screens()[1]);
}

TEST_F(Flow, TheTypedSubjectAndClassNameTheFile) {
    const struct {
        std::string_view keys, fileName;
    } cases[] = {
        {"{Enter}{Enter}{Enter}", "KL_____.SDF"},
        {"{Enter}ne{Enter}3b{Enter}", "KLNE3B_.SDF"},
        {"{Enter}ne{Enter}3 b{Enter}", "KLNE3_B.SDF"},
        {"{Enter}ne{Esc}3b{Up}", "KLNE3B_.SDF"}, // any key ends a field
        {"{Enter}a {Enter}{Enter}", "KLA____.SDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys));
        resetAll();
        EXPECT_EQ("ended", run(c.keys));
        EXPECT_EQ(std::string(c.fileName), std::string(gradeList.fileName.view()));
        EXPECT_EQ("LEZEN VAN " + std::string(c.fileName), messageOf(lastScreen()));
    }
}

TEST_F(Flow, AMissingFileLeadsBackToTheSameChoice) {
    EXPECT_EQ("ended", run(toNe3bMenu));
    EXPECT_EQ("FOUT BIJ INLEZEN  :", textAt(screenShowing("FILE KLNE3B_"), 1, 1, 19));
    EXPECT_EQ("FILE KLNE3B_.SDF niet gevonden ", textAt(screenShowing("FILE KLNE3B_"), 1, 3, 31));
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║Kiezen cijferlijst:                  ║",
                  "║                                     ║",
                  "║Geef het vak : ►NE◄                  ║",
                  "║                                     ║",
                  "║                                     ║",
                  "║                                     ║",
                  "╚═════════════════════════════════════╝",
              }),
              lastScreen());
    resetAll();
    EXPECT_EQ("exit 0", run("{Enter}{Enter}{Enter}{Esc}"));
}

TEST_F(Flow, AGoodLoadLeadsToTheMenu) {
    writeFile("KLNE3B_.SDF", twoWorks);
    EXPECT_EQ("ended", run(toNe3bMenu));
    EXPECT_EQ("  2 LEERLINGEN", textAt(screenShowing("INGELEZEN"), 20, 1, 14));
    EXPECT_EQ(screenFile("menu.txt"), lastScreen());
}

TEST_F(Flow, MenuKeys) {
    writeFile("KLNE3B_.SDF", twoWorks);
    const struct {
        std::string keys, message; // the message after the keys
    } cases[] = {
        {"x", "Maak een keuze"},   {"6", "Maak een keuze"},       {"{F1}", "Maak een keuze"},
        {"5", "Wilt U stoppen ?"}, {"{Esc}", "Wilt U stoppen ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resetAll();
        EXPECT_EQ("ended", run(toNe3bMenu + c.keys));
        EXPECT_EQ(c.message, messageOf(lastScreen()));
        EXPECT_EQ("1. Werk invoeren/wijzigen", textAt(lastScreen(), 1, 1, 25));
    }
}

TEST_F(Flow, WithoutWorksTheGuardLeavesTheMenu) {
    writeFile("KLNE3B_.SDF", noWorks);
    for (std::string_view choice : {"2", "3", "4"}) {
        SCOPED_TRACE(std::string(choice));
        resetAll();
        EXPECT_EQ("ended", run(toNe3bMenu + std::string(choice) + "x"));
        EXPECT_EQ("Nog geen WERK aanwezig", messageOf(script::screens().end()[-2]));
        EXPECT_EQ("Wilt U stoppen ?", messageOf(lastScreen()));
    }
}

// A list without works that was changed (a work added and then dropped for
// its weight 0): a guarded choice writes the list before the stop question,
// which stands on a fresh frame; the written list loads back as it was.
TEST_F(Flow, AGuardedChoiceSavesAChangedListFirst) {
    writeFile("KLNE3B_.SDF", "WERK:,,\r\nWEGING:,,\r\nDATUM: 5/ 3/93,,\r\n" + sep +
                                 "1,Leerling Een,ex\r\n2,Twee,\r\n" + sep);
    const std::string dropAWork = "1x" + std::string("Weg         ") + "{Enter}{Enter}0{Enter}jx";
    for (std::string_view choice : {"2", "3", "4"}) {
        SCOPED_TRACE(std::string(choice));
        resetAll();
        EXPECT_EQ("ended",
                  run(toNe3bMenu + dropAWork + std::string(choice) + "x"));
        EXPECT_EQ(0, workCount());
        EXPECT_FALSE(ui.modified);
        const auto& shown = script::screens();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ("Nog geen WERK aanwezig", messageOf(shown.end()[-2]));
        EXPECT_EQ("≈", textAt(shown.end()[-2], 38, 0, 1));
        EXPECT_EQ(screenFile("stop_question.txt"), shown.back());
        EXPECT_EQ("SCHOOL:\r\nCURSUS:\r\nDOCENT:\r\nVAK:NE\r\nKLAS:3B_\r\nWERK:,,\r\n"
                  "WEGING:,,\r\nDATUM:14/11/23,,\r\n" +
                      sep + "1,Leerling Een,ex\r\n2,Twee,\r\n" + sep,
                  readFile("KLNE3B_.SDF"));
    }
    // Read back, the second student keeps an empty extra and is not joined
    // with a line after it.
    resetAll();
    EXPECT_EQ("ended", run("{Enter}ne{Enter}3b{Enter}"));
    EXPECT_EQ(0, ui.errorCode);
    ASSERT_EQ(2, studentCount());
    EXPECT_EQ("Twee                ", std::string(student(2).name.view()));
    EXPECT_EQ("       ", std::string(student(2).extra.view()));
}

// The print command ends on an output that does not open; the key pressed
// after its error number is what the menu looks at, so a "5" leaves the menu
// there, on the print command's screen, and any other key shows the menu.
TEST_F(Flow, AFiveLeftByThePrintCommandLeavesTheMenu) {
    writeFile("KLNE3B_.SDF", twoWorks);
    std::string settings(726, '\0');
    const std::string output = "C:\\GEEN\\MAP.TXT";
    settings.replace(508, output.size(), output);
    settings[591] = 2; // a named output
    ASSERT_EQ(0, mkdir((drive + "/SYSTEM").c_str(), 0755));
    writeFile(drive + "/SYSTEM/PERMDATA.DAT", settings);
    const struct {
        std::string key, message; // pressed after the error number; then shown
    } cases[] = {{"5", "Wilt U stoppen ?"}, {"x", "Maak een keuze"}, {"{Esc}", "Maak een keuze"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        resetAll();
        EXPECT_EQ("ended", run(toNe3bMenu + "4j" + c.key));
        const auto& shown = script::screens();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ("Fout nr.   3", textAt(shown.end()[-2], 1, 2, 12));
        EXPECT_EQ(c.message, messageOf(shown.back()));
        if (c.key == "5")
            for (std::size_t row = 0; row < 7; ++row)
                EXPECT_EQ(rowOf(shown.end()[-2], row), rowOf(shown.back(), row));
        else
            EXPECT_EQ("1. Werk invoeren/wijzigen", textAt(shown.back(), 1, 1, 25));
    }
}

TEST_F(Flow, LeavingWithoutChangesLeavesTheFileAndEnds) {
    writeFile("KLNE3B_.SDF", twoWorks);
    struct stat before;
    ASSERT_EQ(0, stat("KLNE3B_.SDF", &before));
    EXPECT_EQ("exit 0", run(toNe3bMenu + "5j"));
    struct stat after;
    ASSERT_EQ(0, stat("KLNE3B_.SDF", &after));
    EXPECT_EQ(before.st_ino, after.st_ino); // not replaced
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == twoWorks);
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║1. Werk invoeren/wijzigen            ║",
                  "║2. Cijfers van een leerling wijzigen ║",
                  "║3. Cijfers van een klas wijzigen     ║",
                  "║4. Printen cijferlijst               ║",
                  "║5. Stoppen/andere lijst              ║",
                  "║                                     ║",
                  "╚═══════════════════Wilt U stoppen ?══╝",
              }),
              lastScreen());
    EXPECT_EQ("EINDE KWANTO", textAt(script::exitScreen(), 1, 3, 12));
    EXPECT_EQ("Bedankt voor het gebruik", textAt(script::exitScreen(), 1, 1, 24));
}

TEST_F(Flow, NotStoppingOffersTheListChoiceAgain) {
    writeFile("KLNE3B_.SDF", twoWorks);
    EXPECT_EQ("ended", run(toNe3bMenu + "5n"));
    EXPECT_EQ("Geef het vak : ►NE◄", textAt(lastScreen(), 1, 3, 19));
}

// Menu choice 3 on work A, a grade for the first student, then leave.
const std::string changeAGrade = toNe3bMenu + "3{Enter}7{Enter}{Esc}";

TEST_F(Flow, LeavingAfterAChangeWritesTheListFirst) {
    writeFile("KLNE3B_.SDF", twoWorks);
    EXPECT_EQ("exit 0", run(changeAGrade + "5j"));
    EXPECT_FALSE(ui.modified);
    std::string written = readFile("KLNE3B_.SDF");
    EXPECT_NE(std::string::npos, written.find("1,Leerling Een,,70,80\r\n")) << written;
    EXPECT_NE(std::string::npos, written.find("DATUM:14/11/23,,,")) << written;
    // The stop question on a fresh frame without the modified mark.
    EXPECT_EQ(screenFile("stop_question.txt"), lastScreen());
}

// Runs the keys with files limited to a few bytes: every save fails as on a
// full disk.
std::string runOnAFullDisk(std::string_view keys) {
    FileSizeLimit limit(50);
    EXPECT_TRUE(limit.active());
    script::start(keys);
    return runScripted(runProgram);
}

TEST_F(Flow, AFailedSaveIsShownAndTheQuestionFollows) {
    writeFile("KLNE3B_.SDF", twoWorks);
    // The stop question follows; its j tries the save again
    // (StoppingAfterAFailedSaveTriesAgain).
    EXPECT_EQ("ended", runOnAFullDisk(changeAGrade + "5{Enter}"));
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == twoWorks);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
    const auto& shown = script::screens();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ("FOUTMELDING : 39", messageOf(shown.end()[-2]));
    // The stop question on a fresh frame that still shows the change.
    EXPECT_EQ("Wilt U stoppen ?", messageOf(shown.back()));
    EXPECT_EQ("≈", textAt(shown.back(), 38, 0, 1));
}

// After a failed save, stopping saves again: failing still, it says so and
// the program ends; once the cause is gone the list is saved, and the rescue
// file of the first failure stays.
TEST_F(Flow, StoppingAfterAFailedSaveTriesAgain) {
    writeFile("KLNE3B_.SDF", twoWorks);
    // The rescue file meets the same full disk: the changes were kept
    // nowhere, and the exit status says so.
    EXPECT_EQ("exit 4", runOnAFullDisk(changeAGrade + "5{Enter}j{Enter}"));
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == twoWorks);
    const auto& shown = script::screens();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ("FOUTMELDING : 39", messageOf(shown.end()[-3]));
    EXPECT_EQ("Wilt U stoppen ?", messageOf(shown.end()[-2]));
    EXPECT_EQ("FOUTMELDING : 39", messageOf(shown.back()));

}

// The save's rename fails the first time only: the stop's save succeeds.
TEST_F(Flow, AStopAfterAFailedSaveSavesOnceTheCauseIsGone) {
    writeFile("KLNE3B_.SDF", twoWorks);
    forgetListFile();
    hostFaults::reset();
    script::start(changeAGrade + "5j");
    ASSERT_EQ("exit 0", runScripted(runProgram));
    unsigned rename = hostFaults::lastCallNamed("rename");
    ASSERT_NE(0u, rename);
    resetAll();
    std::system(("rm -rf " + dir + "/KLNE3B_.* " + rescueDir()).c_str());
    writeFile("KLNE3B_.SDF", twoWorks);
    forgetListFile();
    hostFaults::reset();
    hostFaults::failCall(rename, ENOSPC);
    script::start(changeAGrade + "5{Enter}j");
    // 3: the changes went to a rescue file on the way, which stays.
    EXPECT_EQ("exit 3", runScripted(runProgram));
    hostFaults::reset();
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("1,Leerling Een,,70,80\r\n"));
    ASSERT_EQ(1u, dirEntries(rescueDir()).size());
    EXPECT_NE(std::string::npos, readFile(rescueDir() + "/" + dirEntries(rescueDir())[0])
                                     .find("1,Leerling Een,,70,80\r\n"));
}

TEST_F(Flow, StoppingSavesAChangedList) {
    writeFile("KLNE3B_.SDF", twoWorks);
    EXPECT_EQ("stopped", run(changeAGrade + "{Stop}"));
    EXPECT_FALSE(ui.modified);
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("1,Leerling Een,,70,80\r\n"));
}

TEST_F(Flow, StoppingWithoutChangesWritesNothing) {
    writeFile("KLNE3B_.SDF", twoWorks);
    EXPECT_EQ("stopped", run(toNe3bMenu + "{Stop}"));
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == twoWorks);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

TEST_F(Flow, AFailingSaveWhileStoppingWaitsForNoKey) {
    writeFile("KLNE3B_.SDF", twoWorks);
    EXPECT_EQ("stopped", runOnAFullDisk(changeAGrade + "{Stop}x"));
    EXPECT_TRUE(ui.modified);
    EXPECT_EQ(dosError::diskFull, ui.errorCode);
    EXPECT_EQ(1u, script::keysLeft()); // the failure message took no key
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == twoWorks);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

} // namespace
