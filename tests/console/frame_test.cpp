/*
 * Draws the frame, boxes, messages and text lines, then compares the resulting screen and cursor
 * with what is expected. Screens are written as pictures and passed through screenOf, so both
 * sides have the same form. Each test calls titleScreen before the call it checks, because that
 * erases earlier text and puts the cursor at column 1, row 1. Columns and rows count from 0, with
 * the frame in columns 0 to 38 and rows 0 to 7.
 */
#include <gtest/gtest.h>

#include "console/frame.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "support/fixtures.h"

namespace {

using Frame = ScreenTest;

const std::string titleFrame = screenOf({
    "╔═══════════════════════════KWANTO 1.0╗",
    "║                                     ║",
    "║                                     ║",
    "║                                     ║",
    "║                                     ║",
    "║                                     ║",
    "║                                     ║",
    "╚═════════════════════════════════════╝",
});

TEST_F(Frame, TitleScreenDrawsTheFrameAndPutsTheCursorInside) {
    writeText("old content");
    titleScreen();
    EXPECT_EQ(titleFrame, script::currentScreen());
    EXPECT_EQ(1, cursorCol());
    EXPECT_EQ(1, cursorRow());
}

TEST_F(Frame, TitleScreenShowsTheModifiedMarkInTheCorner) {
    ui.modified = true;
    titleScreen();
    std::string marked = titleFrame;
    // The corner is several bytes long in UTF-8, so its whole length is replaced. It occurs once
    // in the frame, which makes the first match the right one.
    marked.replace(marked.find("╗"), std::string("╗").size(), "≈");
    EXPECT_EQ(marked, script::currentScreen());
}

TEST_F(Frame, DrawBoxCoversItsRowsAndLeavesTheCursorInside) {
    titleScreen();
    gotoXY(15, 1);
    // The first argument is the distance to the right edge: from column 15 the edge falls in
    // column 22. One inner row puts the borders on rows 1 and 3.
    drawBox(7, 1, "");
    EXPECT_EQ(16, cursorCol());
    EXPECT_EQ(2, cursorRow());
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║              ╔══════╗               ║",
                  "║              ║      ║               ║",
                  "║              ╚══════╝               ║",
                  "║                                     ║",
                  "║                                     ║",
                  "║                                     ║",
                  "╚═════════════════════════════════════╝",
              }),
              script::currentScreen());
}

TEST_F(Frame, DrawBoxPutsTheTitleAgainstTheCornerAndHidesWhatIsBeneath) {
    titleScreen();
    writeText("hidden text under the box");
    gotoXY(0, 0);
    // The right edge falls in column 25, and the two title characters, shown as arrows, take
    // columns 23 and 24 just before it.
    drawBox(25, 6, "\x18\x19");
    EXPECT_EQ(screenOf({
                  "╔══════════════════════↑↓╗══KWANTO 1.0╗",
                  "║                        ║            ║",
                  "║                        ║            ║",
                  "║                        ║            ║",
                  "║                        ║            ║",
                  "║                        ║            ║",
                  "║                        ║            ║",
                  "╚════════════════════════╝════════════╝",
              }),
              script::currentScreen());
    EXPECT_EQ(1, cursorCol());
    EXPECT_EQ(1, cursorRow());
}

// Row 7 of the screen shown now.
std::string messageLine() {
    std::string screen = script::currentScreen();
    // The screen ends in a newline, so the search starts one character before it and finds the end
    // of row 6.
    return screen.substr(screen.rfind('\n', screen.size() - 2) + 1);
}

TEST_F(Frame, BottomMessageEndsInColumn35AndErasesTheLastOne) {
    titleScreen();
    bottomMessage("an earlier and longer message");
    // Fourteen characters ending in column 35 start in column 22; the longer first message must
    // leave nothing to the left of that.
    bottomMessage("Maak een keuze");
    EXPECT_EQ(screenOf({"╚═════════════════════Maak een keuze══╝"}), messageLine());
    EXPECT_EQ(36, cursorCol());
    EXPECT_EQ(7, cursorRow());

    // An empty message restores the plain border and still leaves the cursor in column 36.
    bottomMessage("");
    EXPECT_EQ(titleFrame, script::currentScreen());
    EXPECT_EQ(36, cursorCol());
}

TEST_F(Frame, WriteLineFillsRowsFromColumnOne) {
    titleScreen();
    for (const char* line : {"een", "twee", "drie", "vier", "vijf"})
        writeLine(line);
    EXPECT_EQ(1, cursorCol());
    EXPECT_EQ(6, cursorRow());
    // From column 20 the text still starts in column 1, so three characters leave the cursor in
    // column 4.
    gotoXY(20, 6);
    writeAtLineStart("zes");
    EXPECT_EQ(4, cursorCol());
    EXPECT_EQ(screenOf({
                  "╔═══════════════════════════KWANTO 1.0╗",
                  "║een                                  ║",
                  "║twee                                 ║",
                  "║drie                                 ║",
                  "║vier                                 ║",
                  "║vijf                                 ║",
                  "║zes                                  ║",
                  "╚═════════════════════════════════════╝",
              }),
              script::currentScreen());
}

TEST_F(Frame, AskShowsTheTextAndReturnsTheKeyUppercased) {
    // Extended keys such as Up and F1 give 0, and 0x81, a lower-case letter of code page 437,
    // comes back unchanged.
    const struct {
        std::string_view key;
        std::uint8_t result;
    } cases[] = {{"j", 'J'},    {"J", 'J'},  {"5", '5'},  {"{Enter}", 13},
                 {"{Esc}", 27}, {"{Up}", 0}, {"{F1}", 0}, {"\x81", 0x81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        titleScreen();
        script::start(c.key);
        EXPECT_EQ(c.result, ask("Wilt U stoppen ?"));
        // One screen means one key was read; it holds the question as it stood while ask was
        // waiting.
        ASSERT_EQ(1u, script::screens().size());
        EXPECT_NE(std::string::npos,
                  script::screens()[0].find("╚═══════════════════Wilt U stoppen ?══╝"));
        EXPECT_EQ(36, script::cursors()[0].column);
        EXPECT_EQ(7, script::cursors()[0].row);
    }
}

} // namespace
