/*
 * Checks weightedAverage in both directions: one student over all works, and one work over all
 * students. Tests build a list, set the current student and work, which select what is averaged,
 * and compare the text with two decimals and with none. Neighbouring rows or columns hold 10.0
 * grades, so reading a wrong cell raises the result. The current student and work must be
 * unchanged afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editing/average.h"
#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"

namespace {

struct Cell {
    GradeCell grade;
    std::uint8_t weight;
};

// One student with one work per cell; the second student's grades, which must
// not count for the first, are all 10.0.
void studentWithCells(const std::vector<Cell>& cells) {
    addSampleStudent("Anna");
    addSampleStudent("Bram");
    for (const Cell& c : cells) {
        std::uint8_t w = addSampleWork("Werk", c.weight);
        grade(1, w) = c.grade;
        grade(2, w) = 100;
    }
    // The average for ListKind::students is taken for this student, so Bram's grades may not show
    // in it.
    currentStudent() = 1;
    currentWork() = 1;
}

// Only cells from 1 to 100 count, and dashes appear when no weight is left. In the first row (65 x
// 1 + 80 x 2) / 3 = 75, giving 7.50 and, rounded half up, 8. In the third (70 x 1 + 71 x 3) / 4 =
// 70.75, giving 7.08.
const struct {
    const char* name;
    std::vector<Cell> cells;
    std::string_view twoDecimals, whole;
} examples[] = {
    {"empty and open cells skipped", {{65, 1}, {0, 1}, {80, 2}, {255, 3}}, " 7.50", " 8"},
    {"three equal weights", {{70, 1}, {75, 1}, {76, 1}}, " 7.37", " 7"},
    {"an exact 7.075 goes up", {{70, 1}, {71, 3}}, " 7.08", " 7"},
    {"ten", {{100, 1}}, "10.00", "10"},
    {"half a point goes up", {{5, 1}}, "  .50", " 1"},
    {"below a half", {{4, 1}}, "  .40", " 0"},
    {"no works", {}, "--.--", "--"},
    {"only weight 0", {{80, 0}, {70, 0}}, "--.--", "--"},
    {"a weight 0 work does not count", {{80, 0}, {60, 2}}, " 6.00", " 6"},
    {"values read from a file above 100", {{150, 1}, {254, 1}, {101, 1}, {60, 1}}, " 6.00", " 6"},
    {"an exact 7.5 goes up", {{70, 1}, {80, 1}}, " 7.50", " 8"},
    {"heaviest weights", {{100, 255}, {1, 255}}, " 5.05", " 5"},
};

class WeightedAverage : public ScreenTest {};

TEST_F(WeightedAverage, OfAStudentOverAllWorks) {
    for (const auto& c : examples) {
        SCOPED_TRACE(c.name);
        resetAll();
        studentWithCells(c.cells);
        // Work 2 where there is one, so that a call that resets the current work to 1 is noticed.
        currentWork() = static_cast<std::uint8_t>(c.cells.size() > 1 ? 2 : 1);
        const std::uint8_t work = currentWork();
        EXPECT_EQ(c.twoDecimals, weightedAverage(ListKind::students, 2).view());
        EXPECT_EQ(c.whole, weightedAverage(ListKind::students, 0).view());
        EXPECT_EQ(1, currentStudent());
        EXPECT_EQ(work, currentWork());
    }
}

// The class average of one work: every cell weighs the work's weight, so
// with weight 3 the grades still average plainly; weight 0 never counts.
TEST_F(WeightedAverage, OfAWorkOverAllStudents) {
    const struct {
        const char* name;
        std::uint8_t weight;
        std::vector<GradeCell> grades;
        std::string_view twoDecimals, whole;
    } cases[] = {
        {"three students", 3, {70, 75, 76}, " 7.37", " 7"},
        {"open and empty cells skipped", 1, {65, 255, 0, 80}, " 7.25", " 7"},
        {"weight 0", 0, {70, 80}, "--.--", "--"},
        {"nothing graded", 2, {0, 255, 120}, "--.--", "--"},
        {"x-labelled students count too", 1, {40, 60}, " 5.00", " 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        addSampleWork("Ander werk", 1);
        const std::uint8_t w = addSampleWork("Dit werk", c.weight);
        for (GradeCell g : c.grades) {
            // The label starts with a lowercase x, which bars a student from getting new grades
            // but not from the class average.
            std::uint8_t s = addSampleStudent("Leerling", "x label");
            grade(s, w) = g;
            grade(s, 1) = 100;
        }
        currentWork() = w;
        // The last student is current, so a loop over the students that fails to restore the
        // number would show, unless it happens to stop there.
        currentStudent() = studentCount();
        EXPECT_EQ(c.twoDecimals, weightedAverage(ListKind::works, 2).view());
        EXPECT_EQ(c.whole, weightedAverage(ListKind::works, 0).view());
        EXPECT_EQ(w, currentWork());
        EXPECT_EQ(studentCount(), currentStudent());
    }
}

TEST_F(WeightedAverage, WithoutStudents) {
    // The work has a weight but no cells to count, so the result must be dashes and not a division
    // by zero.
    addSampleWork("Werk", 1);
    EXPECT_EQ("--.--", weightedAverage(ListKind::works, 2).view());
    EXPECT_EQ("--", weightedAverage(ListKind::works, 0).view());
}

} // namespace
