/*
 * Feeds scripted keys to the line editor and checks the text, the key that ended the edit and the
 * cursor. The editor works through shared state in ui: editCursor gives the start position and
 * receives the end position, lastKey holds the last key code and editBuffer the text. The tests
 * therefore set ui fields before the call and read them afterwards. The ListMoves tests add the
 * list side, where up and down keys end an edit and also move the current student or work.
 */
#include <gtest/gtest.h>

#include "console/frame.h"
#include "console/line_editor.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"
#include "support/fixtures.h"

namespace {

using LineEditor = ScreenTest;

struct Edited {
    std::string text;
    std::uint8_t lastKey;
    std::uint8_t cursor;
    std::string ending; // how the run ended: "returned" unless keys ran out
};

Edited edit(std::string_view initial, std::uint8_t cursor, std::string_view keys) {
    script::start(keys);
    gotoXY(5, 3);
    ui.editCursor = cursor;
    FixedString<50> result;
    // If the keys run out, editLine never returns and result keeps its initial value; ending tells
    // the two outcomes apart.
    std::string ending = runScripted([&] { result = editLine(initial); });
    return {std::string(result.view()), ui.lastKey, ui.editCursor, ending};
}

TEST_F(LineEditor, EditsInPlaceAtTheFieldWidth) {
    // Positions count from 0. In abc the last is 2, so a start of 2 becomes 2 modulo 2, which is
    // 0, and X replaces a. Three Rights in ABCD reach the last position, 3, where Delete cannot
    // step further right and takes C. The literal is split before CD because the hex escape would
    // otherwise take C and D as further digits.
    const struct {
        std::string_view initial;
        std::uint8_t cursor;
        std::string_view keys;
        std::string_view text;
        std::uint8_t lastKey, endCursor;
    } cases[] = {
        // overwrite, and the last position is typed over again
        {" 75", 1, "8{Enter}", " 85", 13, 2},
        {" 75", 1, "80{Enter}", " 80", 13, 2},
        {" 75", 1, "8009{Enter}", " 89", 13, 2},
        // the start position is taken modulo the last position
        {"abc", 2, "X{Enter}", "Xbc", 13, 1},
        {"ab", 7, "X{Enter}", "Xb", 13, 1},
        // Backspace removes before the cursor, Delete under it
        {"ABCD", 2, "{BS}{Enter}", "ACD ", 13, 1},
        {"ABCD", 1, "{Del}{Enter}", "ACD ", 13, 1},
        {"ABCD", 0, "{Right}{Right}{Right}{Del}{Enter}", "ABD ", 13, 2},
        {"ABCD", 0, "{BS}{Enter}", "ABCD", 13, 0},
        // commas, Left past the start and Right past the end change nothing
        {"ABCD", 0, ",{Left}{Left}{Enter}", "ABCD", 13, 0},
        {"ABCD", 0, "{Right}{Right}{Right}{Right}{Right}Z{Enter}", "ABCZ", 13, 3},
        {"ABCD", 0, "{Right}x{Left}{Left}y{Enter}", "yxCD", 13, 1},
        // code page 437 letters (ü, é) are taken, DEL is not; case is kept
        {"ABCD", 0, "\x81q{Enter}", "\x81qCD", 13, 2},
        {"ABCD", 0, "\x7f\x82\xE1{Enter}", "\x82\xE1" "CD", 13, 2},
        // every code below 32 ends the edit, changes kept
        {"ABCD", 0, "xy{Esc}", "xyCD", 27, 2},
        {"ABCD", 0, "{Tab}", "ABCD", 9, 0},
        {"ABCD", 0, "\x03", "ABCD", 3, 0},
        // extended keys without a meaning end it with 0
        {"ABCD", 0, "{Home}", "ABCD", 0, 0},
        {"ABCD", 0, "{F1}", "ABCD", 0, 0},
        {"ABCD", 0, "{Ins}", "ABCD", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " / " + std::string(c.keys));
        Edited e = edit(c.initial, c.cursor, c.keys);
        EXPECT_EQ("returned", e.ending);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.lastKey, e.lastKey);
        EXPECT_EQ(c.endCursor, e.cursor);
        EXPECT_EQ(c.text, ui.editBuffer.view());
    }
}

TEST_F(LineEditor, ShowsMarkersWhileEditingAndBlanksAfterwards) {
    titleScreen();
    script::start("7{Enter}");
    // Column 33 takes the left marker, 34 to 36 the text and 37 the right marker, directly against
    // the frame in column 38.
    gotoXY(33, 6);
    ui.editCursor = 1;
    editLine("   ");
    ASSERT_EQ(2u, script::screens().size());
    EXPECT_NE(std::string::npos, script::screens()[0].find("►   ◄║ \n"));
    EXPECT_EQ(35, script::cursors()[0].column); // on the middle character
    EXPECT_EQ(6, script::cursors()[0].row);
    EXPECT_NE(std::string::npos, script::screens()[1].find("► 7 ◄║ \n"));
    EXPECT_NE(std::string::npos,
              script::currentScreen().find("║" + std::string(34, ' ') + "7  ║ \n"));
    EXPECT_EQ(38, cursorCol()); // just after the second blank
    EXPECT_EQ(6, cursorRow());
}

// The last position is 0 here, which the modulo start rule cannot divide by. The text becomes a
// question mark, no key is read and ui.lastKey keeps its value.
TEST_F(LineEditor, AOneCharacterTextGivesAQuestionMarkWithoutAKey) {
    ui.lastKey = 'q';
    Edited e = edit("A", 0, "");
    EXPECT_EQ("returned", e.ending);
    EXPECT_EQ("?", e.text);
    EXPECT_EQ('q', e.lastKey);
    EXPECT_TRUE(script::screens().empty());
    EXPECT_NE(std::string::npos, script::currentScreen().find("      ?  "));
}

TEST_F(LineEditor, AnEmptyTextReadsNoKey) {
    // The script has no keys, so a single read would have ended the run before editLine returned.
    Edited e = edit("", 0, "");
    EXPECT_EQ("returned", e.ending);
    EXPECT_EQ("", e.text);
}

class ListMoves : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The counts are set without adding entries; moves must stop at 1 and at these values.
        studentCount() = 3;
        workCount() = 5;
    }
};

TEST_F(ListMoves, UpAndDownGroupsMoveTheCurrentEntryAndEndTheEdit) {
    const struct {
        ListKind kind;
        std::uint8_t start;
        std::string_view key;
        std::uint8_t student, work;
    } cases[] = {
        {ListKind::students, 2, "{Up}", 1, 1},   {ListKind::students, 2, "{PgUp}", 1, 1},
        {ListKind::students, 2, "{F7}", 1, 1},   {ListKind::students, 2, "{Down}", 3, 1},
        {ListKind::students, 2, "{PgDn}", 3, 1}, {ListKind::students, 2, "{Alt+M}", 3, 1},
        {ListKind::students, 1, "{Up}", 1, 1},   {ListKind::students, 3, "{Down}", 3, 1},
        {ListKind::works, 5, "{Down}", 1, 5},    {ListKind::works, 5, "{Up}", 1, 4},
        {ListKind::none, 2, "{Up}", 2, 2},       {ListKind::none, 2, "{Down}", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.start));
        // The index of the other list starts at 1 and must stay there. For ListKind::none both
        // start at 2, where a move either way would show.
        currentStudent() = c.kind == ListKind::works ? 1 : c.start;
        currentWork() = c.kind == ListKind::students ? 1 : c.start;
        ui.currentKind = c.kind;
        // The 9 typed first shows that a change is kept when a list key ends the edit: it replaces
        // the 7 at position 1.
        std::string keys = "9";
        keys += c.key;
        Edited e = edit(" 75", 1, keys);
        EXPECT_EQ(0, e.lastKey);
        EXPECT_EQ(" 95", e.text);
        EXPECT_EQ(c.student, currentStudent());
        EXPECT_EQ(c.work, currentWork());
        EXPECT_EQ(3, studentCount());
        EXPECT_EQ(5, workCount());
    }
}

TEST_F(ListMoves, ReadEditKeyLeavesCodesForThePicker) {
    // Left and Right move the cursor between 0 and editMax and report a comma, which the editor
    // ignores. Delete steps right and reports 8, the Backspace code, so removing before the cursor
    // then takes the character that was under it. The cursor is not reset between the cases, so
    // their order matters: it goes from 0 to 1, 2, 2, 1 and 2.
    ui.editMax = 2;
    ui.editCursor = 0;
    const struct {
        std::string_view key;
        std::uint8_t lastKey, cursor;
    } cases[] = {
        {"{Right}", ',', 1}, {"{Right}", ',', 2}, {"{Right}", ',', 2}, {"{Left}", ',', 1},
        {"{Del}", 8, 2},     {"a", 'a', 2},       {"{Enter}", 13, 2},  {"{End}", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        script::start(c.key);
        readEditKey();
        EXPECT_EQ(c.lastKey, ui.lastKey);
        EXPECT_EQ(c.cursor, ui.editCursor);
    }
}

} // namespace
