/*
 * Runs the list picker on scripted keys and checks the window, the pointer and the current index.
 * The picker looks at ui.currentKind to choose between students and works, so that field and the
 * current index are set before each run. With two entries or more, a run without Enter or Esc
 * gives "ended" when the keys run out, and lastScreen is then the picture left while the picker
 * was waiting. An empty list and a list of one entry behave differently and have their own tests.
 * Sample names carry their number, so the entries shown can be read back from the screen.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/list_picker.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"
#include "support/fixtures.h"
#include "support/sample_list.h"

namespace {

// The leading zero keeps the names equally long, which the fixed-width reads with textAt need.
std::string twoDigits(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return digits;
}

void students(int count) {
    for (int i = 1; i <= count; ++i) addSampleStudent("Naam " + twoDigits(i));
}

void works(int count) {
    for (int i = 1; i <= count; ++i) addSampleWork("Toets " + twoDigits(i), 1);
}

// The entry number written on window row r of a student picker (columns 2
// and 3 hold its last two digits), 0 when the row shows no student.
int studentOnRow(const std::string& screen, std::size_t r) {
    // The name starts in column 5, after the pointer in column 1, the number in 2 and 3 and a
    // blank.
    std::string name = textAt(screen, 5, r, 7);
    // stoi runs only after the prefix has matched; on a row without digits it would throw.
    return name.compare(0, 5, "Naam ") == 0 ? std::stoi(name.substr(5)) : 0;
}

// The window row holding the pointer, 0 when there is none.
std::size_t pointerRow(const std::string& screen) {
    for (std::size_t r = 1; r <= 6; ++r)
        if (textAt(screen, 1, r, 1) == "►") return r;
    return 0;
}

class ListPicker : public ScreenTest {};

TEST_F(ListPicker, TwentyFiveStudentsFromTheTenth) {
    students(25);
    // The tenth of 25 gets three entries above it, so the window starts at 7 and the pointer
    // stands on row 4.
    currentStudent() = 10;
    ui.currentKind = ListKind::students;
    script::start("");
    EXPECT_EQ("ended", runScripted(pickFromList));
    EXPECT_EQ(screenOf({
                  "╔══════════════════════↑↓╗══KWANTO 1.0╗",
                  "║  7 Naam 07             ║            ║",
                  "║  8 Naam 08             ║            ║",
                  "║  9 Naam 09             ║KIES UIT 25 ║",
                  "║►10 Naam 10             ║LEERLINGEN  ║",
                  "║ 11 Naam 11             ║            ║",
                  "║ 12 Naam 12             ║            ║",
                  "╚════════════════════════╝════════════╝",
              }),
              lastScreen());
}

// Window and pointer after each key, from a start index, for 25 students.
TEST_F(ListPicker, WindowFollowsThePointer) {
    // The pointer row is current minus firstShown plus 1. Starting at 24, the window begins at 20
    // so that its last row shows 25, which puts the pointer on row 5. Inside the window only the
    // pointer moves; past its edge the window shifts by one. Six Downs from 1 give current 7, a
    // window of 2 to 7 and pointer row 6.
    const struct {
        const char* name;
        std::uint8_t start;
        std::string keys;
        int firstShown;
        std::size_t pointer;
        std::uint8_t current;
    } cases[] = {
        {"first", 1, "", 1, 1, 1},
        {"up on the first", 1, "{Up}", 1, 1, 1},
        {"five down stay in the window", 1, "{Down}{Down}{Down}{Down}{Down}", 1, 6, 6},
        {"the sixth scrolls", 1, "{Down}{Down}{Down}{Down}{Down}{Down}", 2, 6, 7},
        {"page keys move one", 1, "{PgDn}{Alt+M}{PgDn}", 1, 4, 4},
        {"tenth on the fourth row", 10, "", 7, 4, 10},
        {"up from the top row scrolls", 10, "{Up}{F7}{PgUp}{Up}", 6, 1, 6},
        {"24 shows 20 to 25", 24, "", 20, 5, 24},
        {"down on the last", 25, "{Down}", 20, 6, 25},
        {"other keys change nothing", 10, "a7{Left}{Right}{Home}{F1}", 7, 4, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // students() adds to the list in use, so each case has to start from an empty one.
        resetAll();
        students(25);
        currentStudent() = c.start;
        ui.currentKind = ListKind::students;
        script::start(c.keys);
        EXPECT_EQ("ended", runScripted(pickFromList));
        const std::string screen = lastScreen();
        // All six rows are read, so a gap or a repeated entry fails too.
        for (std::size_t r = 1; r <= 6; ++r)
            EXPECT_EQ(c.firstShown + int(r) - 1, studentOnRow(screen, r)) << "row " << r;
        EXPECT_EQ(c.pointer, pointerRow(screen));
        EXPECT_EQ(c.current, currentStudent());
    }
}

TEST_F(ListPicker, FourWorksInASmallerBox) {
    // Four entries need four inner rows, so the lower border moves up to row 5 and the frame shows
    // again beneath it.
    works(4);
    currentWork() = 3;
    ui.currentKind = ListKind::works;
    EXPECT_EQ("ended", runScripted(pickFromList));
    EXPECT_EQ(screenOf({
                  "╔══════════════════════↑↓╗══KWANTO 1.0╗",
                  "║ A Toets 01             ║            ║",
                  "║ B Toets 02             ║            ║",
                  "║►C Toets 03             ║KIES UIT 4  ║",
                  "║ D Toets 04             ║WERKEN      ║",
                  "╚════════════════════════╝            ║",
                  "║                                     ║",
                  "╚═════════════════════════════════════╝",
              }),
              lastScreen());
}

// With six works or fewer every work is shown from the first, wherever the
// pointer is; a current index above the count starts on the first.
TEST_F(ListPicker, ShortListsShowEveryWork) {
    const struct {
        const char* name;
        int count;
        std::uint8_t start;
        std::string keys;
        std::size_t pointer;
    } cases[] = {
        {"six works, the last", 6, 6, "", 6},
        {"six works, down on the last", 6, 5, "{Down}{Down}{Down}", 6},
        {"six works, back to the first", 6, 4, "{Up}{Up}{Up}{Up}", 1},
        {"five works, index 9 on entry", 5, 9, "", 1},
        {"two works", 2, 2, "{Up}", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        works(c.count);
        currentWork() = c.start;
        ui.currentKind = ListKind::works;
        script::start(c.keys);
        EXPECT_EQ("ended", runScripted(pickFromList));
        const std::string screen = lastScreen();
        for (int r = 1; r <= c.count; ++r) {
            std::string letter(1, static_cast<char>('A' + r - 1));
            EXPECT_EQ(letter + " Toets " + twoDigits(r), textAt(screen, 2, std::size_t(r), 10));
        }
        EXPECT_EQ(c.pointer, pointerRow(screen));
        // The window starts at the first work here, so the pointer row and the index are the same
        // number.
        EXPECT_EQ(c.pointer, currentWork());
        EXPECT_EQ("╚", textAt(screen, 0, std::size_t(c.count + 1), 1));
    }
}

TEST_F(ListPicker, LaterWorksShowTheirSigns) {
    works(30);
    currentWork() = 30;
    ui.currentKind = ListKind::works;
    EXPECT_EQ("ended", runScripted(pickFromList));
    const std::string screen = lastScreen();
    // The signs count on from A through the ASCII table: work 25 is Y, 26 is Z and 27 to 30 are
    // the four characters after Z.
    const char* signs[] = {"Y", "Z", "[", "\\", "]", "^"};
    for (std::size_t r = 1; r <= 6; ++r) EXPECT_EQ(signs[r - 1], textAt(screen, 2, r, 1));
    EXPECT_EQ("KIES UIT 30", textAt(screen, 26, 3, 11));
}

TEST_F(ListPicker, EnterAndEscReturnTheIndexUnderThePointer) {
    const struct {
        std::string keys;
        std::uint8_t key, current;
    } cases[] = {
        {"{Enter}", 13, 10},
        {"{Down}{Down}{Enter}", 13, 12},
        {"{Up}{Esc}", 27, 9},
        {"j{Down}{Esc}", 27, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resetAll();
        students(25);
        currentStudent() = 10;
        ui.currentKind = ListKind::students;
        script::start(c.keys);
        EXPECT_EQ("returned", runScripted(pickFromList));
        EXPECT_EQ(c.key, ui.lastKey);
        EXPECT_EQ(c.current, currentStudent());
        // No key may be left unread, so the run ended on Enter or Esc itself and not on an earlier
        // key.
        EXPECT_EQ(0u, script::keysLeft());
    }
}

TEST_F(ListPicker, OneEntryIsSelectedAutomatically) {
    // With one entry the picker shows it and waits for a single key. The keys tried here all end
    // it: Down with 0, and j reported as J.
    const struct {
        ListKind kind;
        std::string keys;
        std::uint8_t key;
        std::string_view line1, line2;
    } cases[] = {
        {ListKind::students, "{Esc}", 27, "(Slechts 1 LEERLING aanwezig:", "Naam 01"},
        {ListKind::students, "j", 'J', "(Slechts 1 LEERLING aanwezig:", "Naam 01"},
        {ListKind::works, "{Enter}", 13, "(Slechts 1 WERK aanwezig:", "Toets 01"},
        {ListKind::works, "{Down}", 0, "(Slechts 1 WERK aanwezig:", "Toets 01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resetAll();
        // Both lists get an entry, so a picker that ignored the kind would show the wrong text.
        students(1);
        works(1);
        // An index of 5 is past the only entry; the picker must set it to 1.
        currentStudent() = 5;
        currentWork() = 5;
        ui.currentKind = c.kind;
        script::start(c.keys);
        EXPECT_EQ("returned", runScripted(pickFromList));
        EXPECT_EQ(c.key, ui.lastKey);
        EXPECT_EQ(1, currentOf(c.kind));
        // The frame is 37 columns wide inside, so padding to that length brings the right border
        // into column 38.
        EXPECT_EQ(screenOf({
                      "╔═══════════════════════════KWANTO 1.0╗",
                      "║" + std::string(c.line1) + std::string(37 - c.line1.size(), ' ') + "║",
                      "║" + std::string(c.line2) + std::string(37 - c.line2.size(), ' ') + "║",
                      "║                                     ║",
                      "║                                     ║",
                      "║                                     ║",
                      "║                                     ║",
                      "╚═════════════(selectie automatisch)══╝",
                  }),
                  lastScreen());
    }
}

// Left, Right and Delete move only the editor's cursor, bounded by the last
// edit's width; the pointer and the window stay.
TEST_F(ListPicker, CursorKeysMoveOnlyTheEditorsCursor) {
    // The cursor starts at 1 with a limit of 2. Delete moves it right as in readEditKey, so Left
    // and Delete give 0 and then 1, and a second Delete stays at 2.
    const struct {
        std::string keys;
        std::uint8_t cursor;
    } cases[] = {
        {"{Right}", 2},
        {"{Right}{Right}", 2},
        {"{Left}", 0},
        {"{Left}{Left}", 0},
        {"{Left}{Del}", 1},
        {"{Del}{Del}", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resetAll();
        students(25);
        currentStudent() = 10;
        ui.currentKind = ListKind::students;
        ui.editMax = 2;
        ui.editCursor = 1;
        script::start(c.keys + "{Enter}");
        EXPECT_EQ("returned", runScripted(pickFromList));
        EXPECT_EQ(c.cursor, ui.editCursor);
        EXPECT_EQ(10, currentStudent());
        EXPECT_EQ(13, ui.lastKey);
        const std::string screen = lastScreen();
        EXPECT_EQ(7, studentOnRow(screen, 1));
        EXPECT_EQ(4u, pointerRow(screen));
    }
}

TEST_F(ListPicker, AnEmptyListIsLeftAlone) {
    ui.currentKind = ListKind::works;
    // The picker would overwrite these values if it read a key or corrected the index; both must
    // survive, and the x must stay unread.
    ui.lastKey = '3';
    currentWork() = 4;
    script::start("x");
    EXPECT_EQ("returned", runScripted(pickFromList));
    EXPECT_EQ('3', ui.lastKey);
    EXPECT_EQ(4, currentWork());
    EXPECT_EQ(1u, script::keysLeft());
    EXPECT_TRUE(script::screens().empty());
}

} // namespace
