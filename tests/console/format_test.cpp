/*
 * Checks that gradeText gives three characters for a grade and leaves the same three in ui.numBuf.
 */
#include <gtest/gtest.h>

#include "console/format.h"
#include "console/ui_state.h"

namespace {

TEST(GradeText, ThreeCharactersLeftInNumBuf) {
    const struct {
        std::uint8_t value;
        std::string_view text;
    } cases[] = {{0, "   "},  {255, "???"}, {1, "  1"},  {5, "  5"},
                 {75, " 75"}, {100, "100"}, {254, "254"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.value));
        // Longer than the result, so leftover text would fail the comparison.
        ui.numBuf = "xxxxx";
        EXPECT_EQ(c.text, gradeText(c.value).view());
        EXPECT_EQ(c.text, ui.numBuf.view());
    }
}

} // namespace
