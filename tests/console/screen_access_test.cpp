/*
 * Checks key reads, the date text and screen output against a scripted host, which supplies the
 * keys and the day and gives the screen back as text. That screen has eight rows of 40 columns,
 * counted from 0. Some results come back in the shared regs, so these are checked right after the
 * call that sets them.
 */
#include <gtest/gtest.h>

#include "platform/bios.h"
#include "console/screen_access.h"
#include "support/fixtures.h"

namespace {

using ScreenAccess = ScreenTest;

TEST_F(ScreenAccess, ReadKeyLeavesTheScanCodeInAh) {
    const struct {
        std::string_view key;
        std::uint8_t code, scan;
    } cases[] = {
        {"{Up}", 0, 0x48},     {"{Del}", 0, 0x53},  {"{F7}", 0, 0x41}, {"{Alt+M}", 0, 0x32},
        {"{Enter}", 13, 0x1C}, {"{Esc}", 27, 0x01}, {"{BS}", 8, 0x0E}, {"j", 'j', 0x24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        script::start(c.key);
        EXPECT_EQ(c.code, readKey());
        // Keys without a character return 0, so only the scan code tells {Up} from {Del}.
        EXPECT_EQ(c.scan, regs.ah());
    }
}

TEST_F(ScreenAccess, TodayTextIsDdMmYyLedByBlanks) {
    // The year keeps its last two digits, blank-padded like day and month: 2000 gives " 0".
    const struct {
        HostDate date;
        std::string_view text;
    } cases[] = {
        {{1994, 3, 5}, " 5/ 3/94"},   {{1993, 11, 14}, "14/11/93"}, {{2000, 1, 1}, " 1/ 1/ 0"},
        {{1999, 12, 31}, "31/12/99"}, {{2023, 11, 14}, "14/11/23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        script::setToday(c.date);
        EXPECT_EQ(c.text, todayText().view());
    }
}

TEST_F(ScreenAccess, RepeatCharLeavesTheCursorWhereTheRunBegan) {
    gotoXY(3, 2);
    repeatChar(5, '=');
    // Starts at column 3 again, so "ab" covers the first two of five '=' and the cursor ends at 5.
    writeText("ab");
    EXPECT_EQ(5, cursorCol());
    EXPECT_EQ(2, cursorRow());
    EXPECT_EQ(screenOf({"", "", "   ab===", "", "", "", "", ""}), script::currentScreen());
}

TEST_F(ScreenAccess, TextOutputMovesTheCursorAndDropsWhatFallsOffTheScreen) {
    gotoXY(36, 0);
    writeText("ABCDEFG"); // runs past column 39
    writeLineEnd();
    writeGlyph(16);
    writeGlyph(17);
    writeGlyph(24);
    writeGlyph(25);
    gotoXY(0, 7);
    writeText("last");
    writeLineEnd();
    writeText("below the screen");
    // The line end on row 7 leads to row 8 without scrolling.
    EXPECT_EQ(8, cursorRow());
    // 250 plus nine characters passes 255; a column wrapped to a byte would show text on row 3.
    gotoXY(250, 3);
    writeText("far right");
    repeatChar(20, '#');
    EXPECT_EQ(
        screenOf({"                                    ABCD", "►◄↑↓", "", "", "", "", "", "last"}),
        script::currentScreen());
}

TEST_F(ScreenAccess, SetTextModeClearsAndHomesTheCursor) {
    writeText("something");
    gotoXY(5, 5);
    setTextMode();
    EXPECT_EQ(0, cursorCol());
    EXPECT_EQ(0, cursorRow());
    EXPECT_EQ(screenOf({"", "", "", "", "", "", "", ""}), script::currentScreen());
}

TEST_F(ScreenAccess, UnknownServicesSetTheCarryFlag) {
    regs.setAh(0x7F);
    intr(0x10);
    EXPECT_TRUE(regs.flags & carryFlag);
    gotoXY(1, 1);
    EXPECT_FALSE(regs.flags & carryFlag);
}

} // namespace
