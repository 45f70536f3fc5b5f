#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "console/ui_state.h"
#include "editing/grade_cell.h"
#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"

namespace {

struct CellCase {
    std::string_view typed;
    GradeCell old;
    std::string answer; // keys for the confirmation, if one is asked
    GradeCell stored;
    std::string_view question; // "" when none is asked
    bool modified;
};

const CellCase plainCases[] = {
    // what a typed text means, into an empty cell: no question
    {" 7 ", 0, "", 70, "", true},
    {"7  ", 0, "", 70, "", true},
    {"07 ", 0, "", 70, "", true},
    {"0.7", 0, "", 70, "", true},
    {" 75", 0, "", 75, "", true},
    {"75 ", 0, "", 75, "", true},
    {"7.5", 0, "", 75, "", true},
    {" 10", 0, "", 10, "", true},
    {" 1 ", 0, "", 10, "", true},
    {"100", 0, "", 100, "", true},
    {"   ", 0, "", 0, "", false},
    {" 0 ", 0, "", 0, "", false},
    {" . ", 0, "", 0, "", false},
    {"???", 0, "", 255, "", true},
    {"7??", 0, "", 255, "", true},
    {" ? ", 0, "", 255, "", true},
    {"101", 0, "", 255, "", true},
    {"150", 0, "", 255, "", true},
    // a number above 100 is no grade, also where a byte would wrap it
    {"300", 0, "", 255, "", true},
    {"256", 0, "", 255, "", true},
    {"999", 0, "", 255, "", true},
    {"300", 75, "", 255, "", true},
    // an open grade is replaced without a question
    {" 75", 255, "", 75, "", true},
    {"   ", 255, "", 0, "", true},
    {"???", 255, "", 255, "", false},
    // the same value again: nothing asked, nothing changed
    {" 75", 75, "", 75, "", false},
    {" 8 ", 80, "", 80, "", false},
    // replacing a grade asks; J and 1 replace, any other key keeps it
    {" 80", 75, "j", 80, "Wijziging 75 in  80 ? (j/n)", true},
    {" 80", 75, "J", 80, "Wijziging 75 in  80 ? (j/n)", true},
    {" 80", 75, "1", 80, "Wijziging 75 in  80 ? (j/n)", true},
    {" 80", 75, "n", 75, "Wijziging 75 in  80 ? (j/n)", false},
    {" 80", 75, "{Esc}", 75, "Wijziging 75 in  80 ? (j/n)", false},
    {" 80", 75, "{Enter}", 75, "Wijziging 75 in  80 ? (j/n)", false},
    {"   ", 75, "j", 0, "Wijziging 75 in     ? (j/n)", true},
    {" 95", 100, "j", 95, "Wijziging100 in  95 ? (j/n)", true},
    // a value above 100 or a '?' replaces a grade without a question
    {"150", 75, "", 255, "", true},
    {"?  ", 75, "", 255, "", true},
    // cells only a file brings: 1..9 asks to become ten times as much,
    // 101..254 becomes the open grade
    {"  5", 5, "j", 50, "Wijziging  5 in  50 ? (j/n)", true},
    {"  5", 5, "n", 5, "Wijziging  5 in  50 ? (j/n)", false},
    {"150", 150, "", 255, "", true},
};

const CellCase xStudentCases[] = {
    {" 75", 0, "", 0, "", false},
    {" 75", 80, "j", 0, "Wijziging 80 in     ? (j/n)", true},
    {" 75", 80, "1", 0, "Wijziging 80 in     ? (j/n)", true},
    {" 75", 80, "n", 80, "Wijziging 80 in     ? (j/n)", false},
    {"???", 255, "", 0, "", true},
    {"   ", 150, "j", 0, "Wijziging150 in     ? (j/n)", true},
};

void runCases(const CellCase* begin, const CellCase* end, std::string_view label) {
    for (const CellCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->typed) + " over " + std::to_string(c->old) + " answer " +
                     c->answer);
        resetAll();
        addSampleStudent("Anna", "eerste");
        addSampleStudent("Bram", label);
        addSampleWork("Eerste", 1);
        addSampleWork("Tweede", 1);
        currentStudent() = 2;
        currentWork() = 2;
        grade(2, 2) = c->old;
        ui.numBuf = c->typed;
        ui.lastKey = 'q';
        script::start(c->answer);
        EXPECT_EQ("returned", runScripted(storeGradeInput));
        EXPECT_EQ(c->stored, grade(2, 2));
        EXPECT_EQ(c->modified, ui.modified);
        EXPECT_EQ(0u, script::keysLeft());
        if (c->question.empty()) {
            EXPECT_TRUE(script::screens().empty());
            EXPECT_EQ('q', ui.lastKey);
        } else {
            ASSERT_EQ(1u, script::screens().size());
            EXPECT_EQ(c->question, messageOf(lastScreen()));
            EXPECT_EQ("", messageOf(script::screenText(video))); // cleared after the answer
            // the answer, uppercased, stays in lastKey
            int answer = script::parseKeys(c->answer).front().ascii;
            EXPECT_EQ(answer >= 'a' && answer <= 'z' ? answer - 'a' + 'A' : answer, ui.lastKey);
        }
        // no other cell is touched
        EXPECT_EQ(0, grade(1, 2));
        EXPECT_EQ(0, grade(2, 1));
    }
}

class StoreGradeInput : public ScreenTest {};

TEST_F(StoreGradeInput, TypedTextsIntoTheCell) {
    runCases(std::begin(plainCases), std::end(plainCases), "tweede");
}

TEST_F(StoreGradeInput, AStudentMarkedXTakesNoGrades) {
    runCases(std::begin(xStudentCases), std::end(xStudentCases), "xtra");
}

TEST_F(StoreGradeInput, OnlyALowercaseXMarksAStudent) {
    addSampleStudent("Anna", "Xander");
    addSampleWork("Eerste", 1);
    currentStudent() = 1;
    currentWork() = 1;
    ui.numBuf = " 75";
    EXPECT_EQ("returned", runScripted(storeGradeInput));
    EXPECT_EQ(75, grade(1, 1));
}

TEST_F(StoreGradeInput, ModifiedIsNeverCleared) {
    addSampleStudent("Anna");
    addSampleWork("Eerste", 1);
    currentStudent() = 1;
    currentWork() = 1;
    grade(1, 1) = 75;
    ui.modified = true;
    ui.numBuf = " 75";
    EXPECT_EQ("returned", runScripted(storeGradeInput));
    EXPECT_TRUE(ui.modified);
}

} // namespace
