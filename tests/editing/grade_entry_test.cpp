/*
 * Plays scripted keys into the grade entry screen and compares what it drew and stored with
 * expected text and cell values. A test fills a small class, presets cells of the shared grade
 * table and runs the screen through walk, or through gradeEntry when the choice before it matters
 * too. The run gives "ended" when the keys ran out while the screen still waited for one, and
 * "returned" when the screen function came back by itself. Selections, last key, modified flag and
 * grades are shared state, set before the run and read after it. Grades are whole tenths: 75 is
 * 7.5.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "console/ui_state.h"
#include "editing/grade_entry.h"
#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"

namespace {

// Three students, two works: work A weighs 2, work B 1.
void smallClass() {
    addSampleStudent("Anna", "a1", "ex1");
    addSampleStudent("Bram", "b2", "ex2");
    addSampleStudent("Cees", "c3", "ex3");
    addSampleWork("Proefwerk 1", 2, "12/10/23");
    // The date is padded to eight characters, as wide as "12/10/23", so the expected work line has
    // it in the same columns.
    addSampleWork("Toets 2", 1, " 3/11/23");
}

// What the entry screen shows: the student's number, the work's letter, the
// two averages, the field and the message.
struct Shown {
    // The texts keep their padding, so expected values must have it too: student 1 is "  1" and an
    // empty field is three spaces.
    std::string student, workLetter, classAverage, studentAverage, field, message;
};

// Positions are column, row and length, counted from 0 with the frame included: the field is
// columns 34 to 36 of row 6, between the two arrows.
Shown shownOn(const std::string& screen) {
    return {textAt(screen, 24, 4, 3), textAt(screen, 1, 1, 1), textAt(screen, 33, 3, 5),
            textAt(screen, 33, 4, 5), textAt(screen, 34, 6, 3), messageOf(screen)};
}

// Compares member by member, so that a failure names the part of the screen that differs.
void expectShown(const Shown& expected, const std::string& screen) {
    Shown s = shownOn(screen);
    EXPECT_EQ(expected.student, s.student);
    EXPECT_EQ(expected.workLetter, s.workLetter);
    EXPECT_EQ(expected.classAverage, s.classAverage);
    EXPECT_EQ(expected.studentAverage, s.studentAverage);
    EXPECT_EQ(expected.field, s.field);
    EXPECT_EQ(expected.message, s.message);
}

// Runs the entry screen walking the kind from the given selections.
std::string walk(ListKind kind, std::uint8_t studentIndex, std::uint8_t workIndex,
                 const std::string& keys) {
    // The kind decides which selection the keys move: with students the work stays fixed, with
    // works the student does. The moving one is left at the cell where the walk stopped, so tests
    // read it back afterwards.
    currentStudent() = studentIndex;
    currentWork() = workIndex;
    ui.currentKind = kind;
    script::start(keys);
    return runScripted(gradeEntryScreen);
}

class GradeEntry : public ScreenTest {};

TEST_F(GradeEntry, ScreenLayout) {
    smallClass();
    // KL averages work A over the class: (75 + 60) / 2 is 6.75, Cees having no grade and not
    // counting. LL weighs Anna's works: (2 * 75 + 1 * 80) / 3 is 7.67.
    grade(1, 1) = 75;
    grade(1, 2) = 80;
    grade(2, 1) = 60;
    ui.modified = true;
    EXPECT_EQ("ended", walk(ListKind::students, 1, 1, ""));
    EXPECT_EQ(screenOf({
                  "╔═════════════════════════════════WERK╗",
                  "║A:Proefwerk 1          12/10/23 2x   ║",
                  "╚═════════════════════════════════════╝",
                  "╔════════════════════LEERLING╗KL  6.75║",
                  "║Anna                     1  ║LL  7.67║",
                  "║a1                   ex1    ║        ║",
                  "╚════════════════════════════╝IN ► 75◄║",
                  "╚═════════════════════════════════════╝",
              }),
              lastScreen());
    // Stops the test here when no cursor was recorded, since back() on an empty container is
    // undefined.
    ASSERT_FALSE(script::cursors().empty());
    EXPECT_EQ(35, script::cursors().back().column); // on the middle character
    EXPECT_EQ(6, script::cursors().back().row);
}

// A walk over the students for work A; after each group of keys the screen
// shows the cell reached and both averages counting every stored grade.
TEST_F(GradeEntry, WalkWithEnterUpAndDown) {
    // The steps build on each other. A replacement counts only once it is confirmed: at the
    // question the class average is still 6.75, after j it is (75 + 80) / 2 = 7.75. The last
    // student reached with {Down} gives no message, reached with {Enter} it does.
    const struct {
        std::string keys;
        Shown shown;
    } steps[] = {
        {"", {"  1", "A", " 6.00", " 8.00", "   ", ""}},
        {"75{Enter}", {"  2", "A", " 6.75", " 6.00", " 60", ""}},
        {"8{Up}", {"  2", "A", " 6.75", " 6.00", " 80", "Wijziging 60 in  80 ? (j/n)"}},
        {"j", {"  1", "A", " 7.75", " 7.67", " 75", ""}},
        {"{Down}{Down}", {"  3", "A", " 7.75", "--.--", "   ", ""}},
        {"{Up}", {"  2", "A", " 7.75", " 8.00", " 80", ""}},
        {"{Enter}", {"  3", "A", " 7.75", "--.--", "   ", "Laatste LEERLING"}},
    };
    std::string keys;
    for (const auto& step : steps) {
        // Keys accumulate, and each step replays the whole sequence from a fresh class, because a
        // run cannot be resumed after its keys have ended.
        keys += step.keys;
        SCOPED_TRACE(keys);
        // The fixture is set up once per test, not per pass of a loop, so each pass clears the
        // shared state itself before filling the class again.
        resetAll();
        smallClass();
        grade(1, 2) = 80;
        grade(2, 1) = 60;
        EXPECT_EQ("ended", walk(ListKind::students, 1, 1, keys));
        expectShown(step.shown, lastScreen());
    }

    resetAll();
    smallClass();
    grade(1, 2) = 80;
    grade(2, 1) = 60;
    // Enter on the last student stores the 9 as 90 and ends the walk, so the function returns
    // instead of waiting for another key.
    EXPECT_EQ("returned", walk(ListKind::students, 1, 1, keys + "9{Enter}"));
    EXPECT_EQ(75, grade(1, 1));
    EXPECT_EQ(80, grade(2, 1));
    EXPECT_EQ(90, grade(3, 1));
    EXPECT_EQ(80, grade(1, 2)); // the other work is untouched
    EXPECT_TRUE(ui.modified);
    EXPECT_EQ(4, currentStudent()); // one past the last: the next walk starts at 1
    EXPECT_EQ(13, ui.lastKey);
}

TEST_F(GradeEntry, WalkOverTheWorksOfOneStudent) {
    smallClass();
    grade(2, 1) = 60;
    EXPECT_EQ("ended", walk(ListKind::works, 2, 1, "{Enter}"));
    expectShown({"  2", "B", "--.--", " 6.00", "   ", "Laatste WERK"}, lastScreen());
    // Title in 20 columns, a space, the date in 8, a space and the weight: with "B:" in front that
    // makes 34.
    EXPECT_EQ("B:Toets 2               3/11/23 1x", textAt(lastScreen(), 1, 1, 34));

    resetAll();
    smallClass();
    grade(2, 1) = 60;
    EXPECT_EQ("returned", walk(ListKind::works, 2, 1, "{Enter}7{Enter}"));
    EXPECT_EQ(60, grade(2, 1));
    EXPECT_EQ(70, grade(2, 2));
    EXPECT_EQ(3, currentWork());
    EXPECT_EQ(2, currentStudent());
}

TEST_F(GradeEntry, EscDropsTheFieldAndLeaves) {
    smallClass();
    grade(2, 1) = 60;
    // {Down} stores the 75 before it moves on; the 5 typed over Bram's 60 is dropped by {Esc}
    // without a question.
    EXPECT_EQ("returned", walk(ListKind::students, 1, 1, "75{Down}5{Esc}"));
    EXPECT_EQ(75, grade(1, 1));
    EXPECT_EQ(60, grade(2, 1));
    EXPECT_EQ(2, currentStudent()); // the next walk starts here
    EXPECT_EQ(27, ui.lastKey);
    EXPECT_EQ(0u, script::keysLeft());
}

TEST_F(GradeEntry, UpOnTheFirstAndDownOnTheLastKeepTheTypedText) {
    // A single digit counts as whole points, so 7 is stored as 70, while 75 is taken as tenths.
    // {PgUp} and {F7} neither change the text nor leave the cell.
    const struct {
        std::uint8_t start;
        std::string keys;
        GradeCell stored;
    } cases[] = {
        {1, "7{Up}", 70},
        {3, "7{Down}", 70},
        {1, "75{PgUp}{F7}", 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resetAll();
        smallClass();
        EXPECT_EQ("ended", walk(ListKind::students, c.start, 1, c.keys));
        EXPECT_EQ(c.start, currentStudent());
        EXPECT_EQ(0, grade(c.start, 1)); // nothing stored yet
        EXPECT_EQ("►", textAt(lastScreen(), 33, 6, 1));

        resetAll();
        smallClass();
        // The same keys with {Enter} added prove that the typed text was still in the field: it is
        // now stored, and in no other student's cell.
        walk(ListKind::students, c.start, 1, c.keys + "{Enter}");
        EXPECT_EQ(c.stored, grade(c.start, 1));
        for (std::uint8_t s = 1; s <= 3; ++s) {
            if (s != c.start) {
                EXPECT_EQ(0, grade(s, 1));
            }
        }
    }
}

// Declining a replacement keeps the old grade; the key that ended the edit,
// not the answer, decides where the walk goes.
TEST_F(GradeEntry, DeclinedReplacementKeepsTheGradeAndTheWalk) {
    // The walk starts on student 2 with grade 60, where a typed 5 would make it 50. The last key
    // of each case answers the question: {Enter} and {Esc} decline just as n does, and are used up
    // by it. So {Esc} does not leave the screen here, and {Enter} does not move a second cell on.
    const struct {
        std::string keys;
        std::string student; // shown afterwards
        std::string field;
    } cases[] = {
        {"5{Up}{Enter}", "  1", " 70"}, {"5{Up}{Esc}", "  1", " 70"},
        {"5{Up}n", "  1", " 70"},       {"5{Down}{Enter}", "  3", "   "},
        {"5{Down}{Esc}", "  3", "   "}, {"5{Enter}{Esc}", "  3", "   "},
        {"5{Enter}{Enter}", "  3", "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resetAll();
        smallClass();
        grade(1, 1) = 70;
        grade(2, 1) = 60;
        EXPECT_EQ("ended", walk(ListKind::students, 2, 1, c.keys));
        EXPECT_EQ(70, grade(1, 1));
        EXPECT_EQ(60, grade(2, 1));
        EXPECT_EQ(0, grade(3, 1));
        EXPECT_FALSE(ui.modified);
        Shown s = shownOn(lastScreen());
        EXPECT_EQ(c.student, s.student);
        EXPECT_EQ(c.field, s.field);
        EXPECT_EQ("►", textAt(lastScreen(), 33, 6, 1)); // still editing
    }
}

TEST_F(GradeEntry, OneStudentEndsAtOnce) {
    addSampleStudent("Anna");
    addSampleWork("Proefwerk", 1);
    EXPECT_EQ("returned", walk(ListKind::students, 1, 1, "8{Enter}"));
    EXPECT_EQ(80, grade(1, 1));
    // With a single student no message about the last one is left on the screen.
    EXPECT_EQ("", messageOf(script::screenText(video)));
}

TEST_F(GradeEntry, StartsFromOneWhenPastTheEnd) {
    smallClass();
    // Index 4 is what a finished walk over three students leaves behind.
    EXPECT_EQ("ended", walk(ListKind::students, 4, 1, ""));
    EXPECT_EQ("  1", shownOn(lastScreen()).student);
}

TEST_F(GradeEntry, ChoiceThreePicksAWorkAndWalksFromTheCurrentStudent) {
    smallClass();
    currentStudent() = 2;
    currentWork() = 1;
    ui.lastKey = '3';
    script::start("{Down}{Enter}8{Esc}");
    EXPECT_EQ("returned", runScripted(gradeEntry));
    // The last key is a space after the entry screen has run, even when {Esc} ended it; only
    // leaving the picker with {Esc} keeps 27, as a later test shows.
    EXPECT_EQ(' ', ui.lastKey);
    EXPECT_EQ(ListKind::students, ui.currentKind);
    EXPECT_EQ(2, currentWork());
    EXPECT_EQ(2, currentStudent());
    EXPECT_EQ("B", shownOn(lastScreen()).workLetter);
    EXPECT_EQ("  2", shownOn(lastScreen()).student);
    EXPECT_EQ(0, grade(2, 2)); // left with ESC: not stored
}

TEST_F(GradeEntry, ChoiceTwoPicksAStudentAndWalksTheWorks) {
    smallClass();
    currentStudent() = 1;
    currentWork() = 1;
    ui.lastKey = '2';
    // Two {Down} keys bring the picker from student 1 to 3; the two grades then fill both works,
    // and the second {Enter} goes past the last work and returns.
    script::start("{Down}{Down}{Enter}7{Enter}8{Enter}");
    EXPECT_EQ("returned", runScripted(gradeEntry));
    EXPECT_EQ(' ', ui.lastKey);
    EXPECT_EQ(70, grade(3, 1));
    EXPECT_EQ(80, grade(3, 2));
    EXPECT_EQ(0, grade(1, 1));
}

// Leaving a cell without typing stores the text it showed: most cells stay as
// they were, a cell only a file can bring is read as a typed grade, and a
// student marked x is asked to give the grade up.
TEST_F(GradeEntry, LeavingACellUntouchedStoresItsShownText) {
    // A cell holding 5 shows a lone 5, which reads back as a typed 5 and so as 50, hence the
    // question. A stored 150 becomes 255, and a 255 of a student marked x becomes 0, both without
    // a question but with the list marked modified.
    const struct {
        std::string_view label;
        GradeCell old;
        std::string keys; // the key that leaves the cell, then any answer
        GradeCell stored;
        std::string_view question;
        bool modified;
    } cases[] = {
        {"a1", 0, "{Enter}", 0, "", false},
        {"a1", 75, "{Enter}", 75, "", false},
        {"a1", 100, "{Down}", 100, "", false},
        {"a1", 255, "{Enter}", 255, "", false},
        {"a1", 5, "{Enter}j", 50, "Wijziging  5 in  50 ? (j/n)", true},
        {"a1", 5, "{Down}n", 5, "Wijziging  5 in  50 ? (j/n)", false},
        {"a1", 150, "{Enter}", 255, "", true},
        {"x1", 75, "{Enter}j", 0, "Wijziging 75 in     ? (j/n)", true},
        {"x1", 75, "{Down}n", 75, "Wijziging 75 in     ? (j/n)", false},
        {"x1", 255, "{Enter}", 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.old) + " " + c.keys);
        resetAll();
        addSampleStudent("Anna", c.label);
        addSampleStudent("Bram");
        addSampleWork("Proefwerk 1", 1);
        grade(1, 1) = c.old;
        walk(ListKind::students, 1, 1, c.keys);
        EXPECT_EQ(c.stored, grade(1, 1));
        EXPECT_EQ(c.modified, ui.modified);
        std::string asked;
        // The question is gone from the last screen once it is answered, so all recorded screens
        // are searched; asked stays empty when none was put.
        for (const std::string& s : script::screens())
            if (messageOf(s).rfind("Wijziging", 0) == 0) asked = messageOf(s);
        EXPECT_EQ(c.question, asked);
        EXPECT_EQ("  2", shownOn(lastScreen()).student); // the walk went on
    }
}

TEST_F(GradeEntry, EscInThePickerChangesNothing) {
    smallClass();
    currentStudent() = 1;
    ui.lastKey = '2';
    script::start("{Down}{Esc}");
    EXPECT_EQ("returned", runScripted(gradeEntry));
    EXPECT_EQ(27, ui.lastKey);
    EXPECT_FALSE(ui.modified);
    EXPECT_EQ(2u, script::screens().size()); // the picker at both keys, no entry screen
    EXPECT_EQ("KIES UIT 3", textAt(lastScreen(), 26, 3, 10));
}

TEST_F(GradeEntry, WorkLineIsRewrittenWhole) {
    smallClass();
    // The first work's "100x" is two characters wider than "1x", so moving to the second work must
    // blank what is left of it, as well as the old title and date.
    work(1).weight = 100;
    work(2).title = "";
    work(2).date = "";
    EXPECT_EQ("ended", walk(ListKind::works, 1, 1, "{Down}"));
    EXPECT_EQ("B:" + std::string(20, ' ') + " " + std::string(8, ' ') + " 1x   ",
              textAt(lastScreen(), 1, 1, 37));
}

} // namespace
