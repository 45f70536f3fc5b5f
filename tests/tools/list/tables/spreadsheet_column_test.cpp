/*
 * Checks that column numbers counted from 0 and spreadsheet letters convert into each other, and
 * that odd references give -1 or a capped 16384.
 */
#include <gtest/gtest.h>

#include "tools/list/tables/table_file.h"

namespace {

TEST(SpreadsheetColumn, NamesBothWays) {
    // The letters have no zero digit: AB is 1 * 26 + 2, less 1 for counting from 0, which makes
    // 27.
    const struct {
        std::size_t column;
        std::string_view name;
    } cases[] = {
        {0, "A"},   {25, "Z"},   {26, "AA"},   {27, "AB"},     {51, "AZ"},
        {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}, // a workbook's last column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, spreadsheetColumnName(c.column));
        // The row number after the letters must not change the column.
        EXPECT_EQ(static_cast<long>(c.column), spreadsheetColumnOf(std::string(c.name) + "7"));
    }
    for (std::size_t column = 0; column < 16384; ++column)
        ASSERT_EQ(static_cast<long>(column), spreadsheetColumnOf(spreadsheetColumnName(column)));
}

TEST(SpreadsheetColumn, ReferencesAsWorkbooksWriteThem) {
    EXPECT_EQ(27, spreadsheetColumnOf("ab1"));
    EXPECT_EQ(2, spreadsheetColumnOf("C"));
    EXPECT_EQ(-1, spreadsheetColumnOf("7"));
    EXPECT_EQ(-1, spreadsheetColumnOf(""));
    EXPECT_EQ(16384, spreadsheetColumnOf("XFE1"));      // one past the last
    EXPECT_EQ(16384, spreadsheetColumnOf("ZZZZZZZZ1")); // far beyond, without overflow
}

} // namespace
