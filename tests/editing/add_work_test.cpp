/*
 * Drives addWork from start to end with scripted keys and checks the list, the grades, the ui
 * flags and the recorded screens. A script follows the dialogue: pick a work, edit title, date and
 * weight, answer the summary, then type a grade per student. Leaving keys out at the end freezes
 * the dialogue at that point, so its last screen can be inspected. List, ui and recorded screens
 * are shared state, which is why a test that replays a script from the start calls resetAll and
 * smallClass first.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/ui_state.h"
#include "editing/add_work.h"
#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"

namespace {

// Two students, two works; the date of the tests' day is 14/11/23.
void smallClass() {
    // Students and works count from 1, and grade takes the student first. Cells hold tenths, so 70
    // is a 7.0.
    addSampleStudent("Anna");
    addSampleStudent("Bram");
    addSampleWork("Proefwerk 1", 2, "12/10/23");
    addSampleWork("Toets 2", 1, " 3/11/23");
    grade(1, 1) = 70;
    grade(1, 2) = 80;
    grade(2, 1) = 60;
    grade(2, 2) = 90;
}

// Gives "returned" when addWork came back by itself and "ended" when the keys ran out while it
// still wanted one. Tests check this first, as it shows whether the script matched the dialogue.
std::string run(const std::string& keys) {
    script::start(keys);
    return runScripted(addWork);
}

// Titles are stored padded with blanks to 20 characters. The title may not be longer than that,
// because the subtraction is unsigned.
std::string full(std::string_view title) {
    return std::string(title) + std::string(20 - title.size(), ' ');
}

// A title typed over the placeholder, which the editor overwrites in place:
// blanks typed after it clear the rest of "*NIEUW WERK*".
std::string over(std::string_view title) {
    // "Toets" gets 7 blanks to cover the 12 characters. "Proefwerk H3" is exactly 12 long, so
    // tests can type it without this helper.
    return std::string(title) + std::string(title.size() < 12 ? 12 - title.size() : 0, ' ');
}

// The first recorded screen whose message line reads `message`.
std::string screenWithMessage(std::string_view message) {
    for (const std::string& s : script::screens())
        if (messageOf(s) == message)
            return s;
    // Returned instead of an empty text, so that a failing comparison names the message that never
    // appeared.
    return "no screen with the message " + std::string(message);
}

void expectWork(std::uint8_t n, std::string_view title, std::uint8_t weight,
                std::string_view date) {
    // Puts the work number in the failure output, since one test often checks several works.
    SCOPED_TRACE("work " + std::to_string(n));
    EXPECT_EQ(full(title), work(n).title.view());
    EXPECT_EQ(weight, work(n).weight);
    EXPECT_EQ(date, work(n).date.view());
}

class AddWork : public ScreenTest {};

TEST_F(AddWork, NewWorkAcceptedThenItsGrades) {
    smallClass();
    // Enter picks the offered new work, the title follows, the next Enter keeps today's date, 2 is
    // the weight and j accepts. Then 7 and 8 are the grades of the two students, stored as 70 and
    // 80; after the last student addWork returns.
    EXPECT_EQ("returned", run("{Enter}Proefwerk H3{Enter}{Enter}2{Enter}j7{Enter}8{Enter}"));
    EXPECT_EQ(3, workCount());
    expectWork(3, "Proefwerk H3", 2, "14/11/23");
    EXPECT_EQ(70, grade(1, 3));
    EXPECT_EQ(80, grade(2, 3));
    expectWork(1, "Proefwerk 1", 2, "12/10/23");
    EXPECT_TRUE(ui.modified);
    EXPECT_EQ(' ', ui.lastKey);

    // the picker offers the new work first
    EXPECT_EQ("►C *NIEUW WERK*", textAt(script::screens().front(), 1, 3, 15));
    // The new work is already counted while the user is still picking: 2 existing works plus 1.
    EXPECT_EQ("KIES UIT 3", textAt(script::screens().front(), 26, 3, 10));
    EXPECT_EQ(screenOf({
                  "╔═════════════════════════════════WERK╗",
                  "║C:Proefwerk H3         14/11/23 2x   ║",
                  "╚═════════════════════════════════════╝",
                  "║                                     ║",
                  "║                                     ║",
                  "║                                     ║",
                  "║                                     ║",
                  "╚══════════════════Is dat accoord ? ══╝",
              }),
              screenWithMessage("Is dat accoord ? "));
}

TEST_F(AddWork, AnAcceptedWorkIsMarkedBeforeItsGradesAreEntered) {
    smallClass();
    // The script stops right after the j, so grade entry is left waiting for its first key.
    EXPECT_EQ("ended", run("{Enter}Proefwerk H3{Enter}{Enter}2{Enter}j"));
    EXPECT_EQ(3, workCount());
    EXPECT_TRUE(ui.modified); // no grade typed yet, but the work is new
}

TEST_F(AddWork, DataEntryScreen) {
    smallClass();
    EXPECT_EQ("ended", run("{Enter}Proefwerk H3{Enter}{Enter}"));
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║Gegevens van het werk invullen:      ║",
                  "║Geef een omschrijving van het werk   ║",
                  "║ Proefwerk H3                        ║",
                  "║Geef de datum :   14/11/23           ║",
                  "║Geef de weging (1-100):  ►1  ◄       ║",
                  "║                                     ║",
                  "╚═════════════════════════════════════╝",
              }),
              lastScreen());
}

TEST_F(AddWork, PlaceholderTitleIsRefused) {
    smallClass();
    // Enter on the untouched placeholder is refused, and Up and Down, which also end an edit, do
    // not get past it either.
    EXPECT_EQ("ended", run("{Enter}{Enter}{Up}{Down}"));
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║Gegevens van het werk invullen:      ║",
                  "║Geef een omschrijving van het werk   ║",
                  "║►*NIEUW WERK*        ◄               ║",
                  "║                                     ║",
                  "║                                     ║",
                  "║                                     ║",
                  "╚═══════════════Geef een andere naam══╝",
              }),
              lastScreen());
    // The new work stays the chosen one while its title is refused.
    EXPECT_EQ(3, currentWork());

    resetAll();
    smallClass();
    // One letter is enough: T replaces only the first asterisk, and the result differs from the
    // placeholder. The message goes away and the date is offered.
    EXPECT_EQ("ended", run("{Enter}{Enter}T{Enter}"));
    EXPECT_EQ("", messageOf(lastScreen()));
    EXPECT_EQ("►14/11/23◄", textAt(lastScreen(), 18, 4, 10));
}

// A date is not accepted while it holds a question mark. In the first case ? overwrites the 1 of
// 14/11/23, and typing 1 repairs it. In the second the stored date has seven characters, the
// missing eighth is offered as ?, and seven times Right reaches it.
TEST_F(AddWork, DateWithAQuestionMarkIsEditedAgain) {
    const struct {
        const char* name;
        std::string keys;
        std::string_view offered;
        std::string completion;
        std::uint8_t work;
        std::string_view date;
    } cases[] = {
        {"typed into a new work", "{Enter}" + over("Toets") + "{Enter}?{Enter}", "?4/11/23",
         "1{Enter}", 3, "14/11/23"},
        {"short date from a file", "{Up}{Up}{Enter}{Enter}{Enter}", "12/10/2?",
         "{Right}{Right}{Right}{Right}{Right}{Right}{Right}3{Enter}", 1, "12/10/23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        smallClass();
        work(1).date = "12/10/2";
        EXPECT_EQ("ended", run(c.keys));
        EXPECT_EQ("►" + std::string(c.offered) + "◄", textAt(lastScreen(), 18, 4, 10));
        // The second script repeats all keys of the first before completing the date, so it needs
        // the same starting list.
        resetAll();
        smallClass();
        work(1).date = "12/10/2";
        EXPECT_EQ("ended", run(c.keys + c.completion));
        EXPECT_EQ("►1  ◄", textAt(lastScreen(), 26, 5, 5)); // on to the weight
        EXPECT_EQ(c.date, work(c.work).date.view());
    }
}

TEST_F(AddWork, WeightAbove100IsEditedAgain) {
    smallClass();
    const std::string keys = "{Enter}" + over("Toets") + "{Enter}{Enter}150{Enter}";
    EXPECT_EQ("ended", run(keys));
    EXPECT_EQ("►150◄", textAt(lastScreen(), 26, 5, 5));
    EXPECT_EQ("", messageOf(lastScreen()));

    resetAll();
    smallClass();
    // The blank after 20 matters: the field still holds 150 and is overwritten in place, so
    // without it the text would read 200 and be refused again.
    EXPECT_EQ("returned", run(keys + "20 {Enter}j{Esc}"));
    EXPECT_EQ(20, work(3).weight);

    // The limit itself is accepted. The list is not reset here, so this work becomes number 4.
    EXPECT_EQ("returned", run("{Enter}" + over("Toets") + "{Enter}{Enter}100{Enter}j{Esc}"));
    EXPECT_EQ(4, workCount());
    EXPECT_EQ(100, work(4).weight);
}

// ESC in the picker does not cancel: the highlighted work is entered.
TEST_F(AddWork, ExistingWorkChanged) {
    for (std::string pick : {"{Up}{Enter}", "{Up}{Esc}"}) {
        SCOPED_TRACE(pick);
        resetAll();
        smallClass();
        // The new title is longer than "Toets 2" and covers it without extra blanks. After j,
        // Enter keeps the first student's grade and Esc leaves at the second.
        EXPECT_EQ("returned", run(pick + "Herkansing{Enter}{Enter}3{Enter}j{Enter}{Esc}"));
        EXPECT_EQ(2, workCount()); // the new work is dropped again
        expectWork(2, "Herkansing", 3, " 3/11/23");
        expectWork(1, "Proefwerk 1", 2, "12/10/23");
        EXPECT_EQ(80, grade(1, 2));
        EXPECT_EQ(90, grade(2, 2));
        EXPECT_TRUE(ui.modified);
        EXPECT_EQ("B:" + full("Herkansing") + "  3/11/23 3x", textAt(lastScreen(), 1, 1, 34));
        EXPECT_EQ("  2", textAt(lastScreen(), 24, 4, 3)); // grade entry walks the students
    }
}

TEST_F(AddWork, WeightZeroRemovesTheWorkAndItsGrades) {
    smallClass();
    addSampleWork("Opdracht 3", 1, " 1/12/23");
    grade(1, 3) = 65;
    grade(2, 3) = 55;
    // Three times Up goes from the new work, number 4, to number 1. The final x answers the
    // message that entry was broken off.
    EXPECT_EQ("returned", run("{Up}{Up}{Up}{Enter}{Enter}{Enter}0{Enter}jx"));
    EXPECT_EQ(2, workCount());
    expectWork(1, "Toets 2", 1, " 3/11/23");
    expectWork(2, "Opdracht 3", 1, " 1/12/23");
    // Grades must move along with their works: the 80 stood in column 2 and the 65 in column 3
    // before work 1 was removed.
    EXPECT_EQ(80, grade(1, 1));
    EXPECT_EQ(65, grade(1, 2));
    EXPECT_EQ(90, grade(2, 1));
    EXPECT_EQ(55, grade(2, 2));
    EXPECT_EQ(1, currentWork());
    EXPECT_TRUE(ui.modified);
    EXPECT_EQ(' ', ui.lastKey);
    // Shows that the x was really consumed by the closing message.
    EXPECT_EQ(0u, script::keysLeft());

    const std::string summary = screenWithMessage("Is dat accoord ? ");
    EXPECT_EQ("A:Proefwerk 1          12/10/23 0x", textAt(summary, 1, 1, 34));
    EXPECT_EQ("WEGING=0 ", textAt(summary, 1, 5, 9));
    EXPECT_EQ("DIT CIJFER BLIJFT NIET BEWAARD", textAt(summary, 1, 6, 30));
    EXPECT_EQ("A:Proefwerk 1", textAt(lastScreen(), 1, 1, 13));
    EXPECT_EQ("INVOEREN AFGEBROKEN : WEGING=0 ", messageOf(lastScreen()));
}

TEST_F(AddWork, RemovedLastPlaceTakesANewWorkWithEmptyCells) {
    smallClass();
    EXPECT_EQ("returned", run("{Up}{Enter}{Enter}{Enter}0{Enter}j{Enter}"));
    EXPECT_EQ(1, workCount());
    expectWork(1, "Proefwerk 1", 2, "12/10/23");
    EXPECT_EQ(70, grade(1, 1));

    // The new work takes place 2, where the removed work had grades 80 and 90. Those cells must
    // come out empty and not pass to the new work.
    EXPECT_EQ("returned", run("{Enter}" + over("Nieuw") + "{Enter}{Enter}{Enter}j{Esc}"));
    EXPECT_EQ(2, workCount());
    expectWork(2, "Nieuw", 1, "14/11/23");
    EXPECT_EQ(0, grade(1, 2));
    EXPECT_EQ(0, grade(2, 2));
    EXPECT_EQ("   ", textAt(lastScreen(), 34, 6, 3));
}

TEST_F(AddWork, NewWorkWithWeightZeroLeavesTheList) {
    smallClass();
    currentWork() = 2;
    EXPECT_EQ("returned", run("{Enter}" + over("Weg") + "{Enter}{Enter}0{Enter}jx"));
    EXPECT_EQ(2, workCount());
    expectWork(1, "Proefwerk 1", 2, "12/10/23");
    expectWork(2, "Toets 2", 1, " 3/11/23");
    // The choice from before the call, work 2, is not restored.
    EXPECT_EQ(1, currentWork());
    EXPECT_TRUE(ui.modified);
}

TEST_F(AddWork, NoOnTheSummaryPicksAgain) {
    smallClass();
    const std::string first = "{Enter}" + over("Toets") + "{Enter}{Enter}3{Enter}n";
    EXPECT_EQ("ended", run(first));
    EXPECT_EQ("►C Toets ", textAt(lastScreen(), 1, 3, 9));
    resetAll();
    smallClass();
    // The picker offers the same work again with its edits kept, so Enter accepts title and date
    // and only the weight changes from 3 to 4. No fourth work appears.
    EXPECT_EQ("returned", run(first + "{Enter}{Enter}{Enter}4{Enter}j{Esc}"));
    EXPECT_EQ(3, workCount());
    expectWork(3, "Toets", 4, "14/11/23");
}

// Changes made before N stay, a weight 0 included, when another work is
// accepted afterwards.
TEST_F(AddWork, NoOnAnExistingWorkKeepsItsChanges) {
    smallClass();
    EXPECT_EQ("returned",
              run("{Up}{Enter}" + over("Anders") + "{Enter}{Enter}0{Enter}n{Down}{Enter}" +
                  over("Nieuw") + "{Enter}{Enter}5{Enter}j{Esc}"));
    EXPECT_EQ(3, workCount());
    expectWork(2, "Anders", 0, " 3/11/23");
    expectWork(3, "Nieuw", 5, "14/11/23");
    // Removal follows only from accepting a work with weight 0. This one was answered with n, so
    // its grades stay.
    EXPECT_EQ(80, grade(1, 2));
}

// The Up and Down keys end an edit but choose no other work.
TEST_F(AddWork, UpAndDownDuringTheEditsKeepTheChosenWork) {
    smallClass();
    addSampleWork("Opdracht 3", 1, " 1/12/23");
    EXPECT_EQ("returned", run("{Up}{Up}{Enter}{Up}{Down}5{Up}j{Esc}"));
    EXPECT_EQ(3, workCount());
    expectWork(2, "Toets 2", 5, " 3/11/23");
    // Had an arrow key moved the choice, the weight 5 would have landed on one of these
    // neighbours.
    EXPECT_EQ(2, work(1).weight);
    EXPECT_EQ(1, work(3).weight);
    EXPECT_EQ("B:Toets 2", textAt(screenWithMessage("Is dat accoord ? "), 1, 1, 9));
}

TEST_F(AddWork, ThirtyWorksTakeNoMore) {
    addSampleStudent("Anna");
    for (int i = 1; i <= 30; ++i)
        addSampleWork("Werk " + std::to_string(i), 1);
    // A number other than the first or last, so that any change of the current work shows.
    currentWork() = 7;
    ui.modified = false;
    EXPECT_EQ("returned", run("x"));
    EXPECT_EQ(30, workCount());
    EXPECT_EQ(7, currentWork());
    EXPECT_FALSE(ui.modified);
    EXPECT_EQ(' ', ui.lastKey);
    // A single screen means that the picker never opened; x only answers the message.
    ASSERT_EQ(1u, script::screens().size());
    EXPECT_EQ("Niet meer dan 30 WERKEN", messageOf(lastScreen()));
}

TEST_F(AddWork, FirstWorkOfAnEmptyList) {
    addSampleStudent("Anna");
    // With one student, the grade 9 is also the last one, and addWork returns without Esc.
    EXPECT_EQ("returned", run("{Enter}" + over("Eerste") + "{Enter}{Enter}{Enter}j9{Enter}"));
    EXPECT_EQ("(Slechts 1 WERK aanwezig:", textAt(script::screens().front(), 1, 1, 25));
    EXPECT_EQ(1, workCount());
    expectWork(1, "Eerste", 1, "14/11/23");
    EXPECT_EQ(90, grade(1, 1));
}

} // namespace
