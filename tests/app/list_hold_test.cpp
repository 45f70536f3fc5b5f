// The program holds the list it loaded: a second program's load is refused
// with the sharing violation 32 until the list is left, and a save never
// writes over a file that is no longer the one that was loaded.

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/flow.h"
#include "app/list_load.h"
#include "app/list_save.h"
#include "console/ui_state.h"
#include "files/save/held_list.h"
#include "files/lock/list_lock.h"
#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"

namespace {

const std::string listText = "SCHOOL:Oost\r\nVAK:NE\r\nKLAS:3B_\r\nWERK:,,,Proefwerk\r\n"
                             "WEGING:,,,1\r\nDATUM: 5/ 3/93,,, 8/ 2/93\r\n"
                             "--------------------\r\n1,Leerling Een,,70\r\n"
                             "--------------------\r\n";

class ListHold : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile("KLNE3B_.SDF", listText);
        gradeList.subject = "NE";
        gradeList.classCode = "3B_";
        gradeList.fileName = "KLNE3B_.SDF";
    }
    void TearDown() override {
        unlockListFile(other);
        forgetListFile();
        TempDirTest::TearDown();
    }
    std::string load() {
        script::start("{Enter}");
        return runScripted(loadGradeList);
    }
    std::string save() {
        script::start("{Enter}");
        return runScripted(saveGradeList);
    }
    // Another program's try to lock the list.
    LockOutcome otherLock() {
        int err = 0;
        unlockListFile(other);
        return lockListFile("KLNE3B_.SDF", other, err);
    }

    ListLock other;
};

} // namespace

TEST_F(ListHold, AListIsHeldFromItsLoadUntilItIsLeft) {
    ASSERT_EQ("returned", load());
    ASSERT_EQ(0, ui.errorCode);
    EXPECT_EQ(LockOutcome::busy, otherLock());
    releaseListFile();
    EXPECT_EQ(LockOutcome::held, otherLock());
}

TEST_F(ListHold, AListHeldByAnotherProgramIsNotLoaded) {
    ASSERT_EQ(LockOutcome::held, otherLock());
    ASSERT_EQ("returned", load());
    EXPECT_EQ(32, ui.errorCode);
    EXPECT_EQ("FOUT NUMMER  32", textAt(lastScreen(), 1, 3, 15));
    EXPECT_EQ(0, studentCount());
    // Once the other has left it, the next try loads it.
    unlockListFile(other);
    ASSERT_EQ("returned", load());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(1, studentCount());
}

TEST_F(ListHold, AFailedLoadHoldsNothing) {
    writeFile("KLNE3B_.SDF", "SCHOOL:Oost\r\n--------------------\r\n--------------------\r\n");
    ASSERT_EQ("returned", load());
    EXPECT_EQ(3, ui.errorCode);
    EXPECT_EQ(LockOutcome::held, otherLock());
}

TEST_F(ListHold, TheWholeProgramLetsTheListGoWhenItIsLeft) {
    // Choice 5 and no to the stop question: the list choice waits again.
    script::start("{Enter}NE{Enter}3B{Enter}{Enter}5N");
    ASSERT_EQ("ended", runScripted(runProgram));
    EXPECT_EQ(LockOutcome::held, otherLock());
}

TEST_F(ListHold, ASaveWritesOverNoFileButTheOneThatWasLoaded) {
    struct Case {
        const char* what;
        void (*change)();
        const char* file; // what must still hold its text
        const char* text;
    };
    const Case cases[] = {
        {"an editor's save", [] { writeFile("KLNE3B_.SDF", "the editor's text\r\n"); },
         "KLNE3B_.SDF", "the editor's text\r\n"},
        {"a link to the notes",
         [] {
             writeFile("notes.txt", "my notes");
             unlink("KLNE3B_.SDF");
             ASSERT_EQ(0, symlink("notes.txt", "KLNE3B_.SDF"));
         },
         "notes.txt", "my notes"},
        {"the list removed", [] { unlink("KLNE3B_.SDF"); }, "KLNE3B_.SDF", "<no file KLNE3B_.SDF>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink("KLNE3B_.SDF");
        writeFile("KLNE3B_.SDF", listText);
        ASSERT_EQ("returned", load());
        ASSERT_EQ(0, ui.errorCode);
        grade(1, 1) = 90;
        ui.modified = true;
        c.change();
        EXPECT_EQ("returned", save());
        EXPECT_EQ(32, ui.errorCode);
        EXPECT_EQ("FOUTMELDING : 32", messageOf(lastScreen()));
        EXPECT_TRUE(ui.modified);
        EXPECT_EQ(c.text, readFile(c.file));
    }
}

TEST_F(ListHold, TheListSavedIsTheOneTheNextSaveExpects) {
    ASSERT_EQ("returned", load());
    grade(1, 1) = 90;
    ui.modified = true;
    ASSERT_EQ("returned", save());
    ASSERT_EQ(0, ui.errorCode);
    grade(1, 1) = 80;
    ui.modified = true;
    ASSERT_EQ("returned", save());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("1,Leerling Een,,80\r\n"));
}

// One program's save cleans up what killed saves left, but never the new
// file of a save that another program is making at the same time.
TEST_F(ListHold, TheCleanUpLeavesAnotherProgramsSaveAlone) {
    int ready[2], go[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(go));
    pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        std::uint8_t e = createTextFile("KLNE3B_.SDF");
        writeOut("the other program's list\r\n");
        char c = e == 0 ? 'r' : 'x';
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
            _exit(3);
        _exit(e == 0 ? closeTextWrite() : 90 + e);
    }
    char c = 0;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    ASSERT_EQ('r', c);
    // Our save of the same list meanwhile, with its clean-up.
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("our list\r\n");
    ASSERT_EQ(0, closeTextWrite());
    ASSERT_EQ(1, write(go[1], "g", 1));
    int status = 0;
    ASSERT_EQ(saver, waitpid(saver, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the other program's save failed";
    EXPECT_EQ("the other program's list\r\n", readFile("KLNE3B_.SDF"));
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

// A save that fails because the list changed under the program: the list
// goes to one rescue file, however often the save is tried again before the
// next load (a stop after the failed save on leaving), and one line after
// the end names it.
TEST_F(ListHold, AFailedSaveIsRescuedOnce) {
    ASSERT_EQ("returned", load());
    grade(1, 1) = 90;
    ui.modified = true;
    writeFile("KLNE3B_.SDF", "the editor's text\r\n");
    ASSERT_EQ("returned", save());
    ASSERT_EQ(32, ui.errorCode);
    std::vector<std::string> notes = script::endNotes();
    ASSERT_EQ("returned", save());
    ASSERT_EQ(32, ui.errorCode);
    auto rescues = dirEntries(rescueDir());
    ASSERT_EQ(1u, rescues.size());
    std::string text = readFile(rescueDir() + "/" + rescues[0]);
    EXPECT_NE(std::string::npos, text.find("1,Leerling Een,,90\r\n")) << text;
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ("kwanto: KLNE3B_.SDF could not be saved (FOUTMELDING 32: the file was changed or "
              "replaced since it was loaded); the changes are kept in " +
                  rescueDir() + "/" + rescues[0],
              notes[0]);
    EXPECT_TRUE(script::endNotes().empty()) << "a second line for the same rescue";
    EXPECT_EQ("the editor's text\r\n", readFile("KLNE3B_.SDF"));
}

TEST_F(ListHold, ABackupThatCannotBeKeptIsToldAfterTheEnd) {
    ASSERT_EQ(0, mkdir("KLNE3B_.BAK", 0755));
    ASSERT_EQ("returned", load());
    grade(1, 1) = 90;
    ui.modified = true;
    ASSERT_EQ("returned", save());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_FALSE(ui.modified);
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("1,Leerling Een,,90\r\n"));
    ASSERT_EQ(1u, script::endNotes().size());
    EXPECT_EQ("kwanto: KLNE3B_.SDF was saved, but the version before could not be kept as "
              "KLNE3B_.BAK (FOUTMELDING 5: Is a directory)",
              script::endNotes()[0]);
}

// The file is found whatever the case of its name, and the one named exactly
// wins over one that differs only in case; the file held is the one read.
TEST_F(ListHold, TheFileOfTheNameIsHeldWhateverItsCase) {
    const std::string another = "SCHOOL:Anders\r\n---\r\n1,Ander,\r\n---\r\n";
    ASSERT_EQ(0, ::rename("KLNE3B_.SDF", "klne3b_.sdf"));
    ASSERT_EQ("returned", load());
    ASSERT_EQ(0, ui.errorCode);
    EXPECT_EQ("Oost", std::string(headerText(1).view()).substr(0, 4));
    EXPECT_EQ(LockOutcome::busy, [] {
        ListLock l;
        int err = 0;
        LockOutcome o = lockListFile("klne3b_.sdf", l, err);
        unlockListFile(l);
        return o;
    }());
    forgetListFile();

    writeFile("KLNE3B_.SDF", another);
    ASSERT_EQ("returned", load()) << lastScreen();
    ASSERT_EQ(0, ui.errorCode);
    EXPECT_EQ("Anders", std::string(headerText(1).view()).substr(0, 6));
    EXPECT_EQ(LockOutcome::busy, otherLock());
}

// A read of the held list stops, with an invalid handle, when the list is let go
// while the read is open: its open file is the list's, never another's.
TEST_F(ListHold, AReadOfTheHeldListStopsWhenTheListIsLetGo) {
    ASSERT_EQ("returned", load());
    ASSERT_EQ(0, ui.errorCode);
    ASSERT_EQ(0, openTextRead("KLNE3B_.SDF"));
    forgetListFile();
    int reused = ::open("KLNE3B_.SDF", O_RDONLY); // may take the list's number
    EXPECT_TRUE(textEof());
    EXPECT_EQ(6, textReadError()); // the handle is no more
    closeTextRead();
    if (reused >= 0) {
        EXPECT_EQ(0, ::close(reused)); // still open: the read left it alone
    }
}
