/*
 * Checks that subjectName finds a code in either case and with a trailing '_', and gives back an
 * unknown, empty or one-letter code unchanged.
 */
#include "tools/list/class/subject_names.h"

#include <gtest/gtest.h>

namespace {

TEST(SubjectNameTable, TheCommonCodesHaveTheirNamesOthersStayAsTheyAre) {
    const struct {
        const char *code, *name;
    } cases[] = {
        {"NE", "Nederlands"}, {"EN", "Engels"},  {"WI", "Wiskunde"}, {"wa", "Wiskunde A"},
        {"GS", "Geschiedenis"}, {"NE_", "Nederlands"}, {"XQ", "XQ"}, {"", ""}, {"N", "N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.name, subjectName(c.code));
    }
}

} // namespace
