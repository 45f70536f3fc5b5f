/*
 * Checks the printer test that runs before printing and the opening of the output named in the
 * settings. A status forced through the environment reaches waitForPrinter, which shows its
 * messages and waits for a key while the printer isn't ready. Scripted keys answer it, and the
 * recorded screens are read back with linesOf and messageLine. The device name decides whether the
 * status is looked at.
 */
#include "printing/printer_check.h"

#include "platform/bios.h"
#include "files/text/text_writing.h"
#include "print_fixture.h"
#include "printing/report.h"

namespace {

using printtest::PrintTest;
using V = std::vector<std::string>;

class PrinterCheckTest : public PrintTest {
  protected:
    // The fixture unsets this variable before and after each test, so a forced status doesn't
    // reach the next one.
    void forceStatus(const char* status) { setenv("KWANTO_PRN_STATUS", status, 1); }
};

// The interior rows 1..6 of a screen, each without its frame and trailing blanks.
std::vector<std::string> linesOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::stringstream in(screen);
    std::string row;
    for (int r = 0; std::getline(in, row); ++r) {
        if (r < 1 || r > 6)
            continue;
        // Positions are bytes, so 37 bytes are 37 cells only while the text inside the frame is
        // ASCII.
        std::string inner = row.substr(3, 37); // after "║", three bytes in UTF-8
        // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased and
        // then skipped.
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (!inner.empty())
            rows.push_back(inner);
    }
    return rows;
}

std::string messageLine(const std::string& screen) {
    // The screen ends in a line end; searching from size - 2 passes over it and finds the one
    // before the last row. The result keeps its own line end.
    std::string last = screen.substr(screen.rfind('\n', screen.size() - 2) + 1);
    return last;
}

// Bit 4 set means on-line; bits 0, 3 and 5 are faults. 0x29 has those three set and bit 4 clear,
// so all four messages appear, in the order time-out, transfer, off-line, paper.
TEST_F(PrinterCheckTest, StatusMessagesInTheirOrder) {
    const struct {
        const char* status;
        bool ready;
        V lines;
    } cases[] = {
        {"0x90", true, {"PRINTERMELDING:"}},
        {"0x10", true, {"PRINTERMELDING:"}},
        {"0xD6", true, {"PRINTERMELDING:"}}, // bits 1, 2, 6 and 7 are not looked at
        {"0x00", false, {"PRINTERMELDING:", "Printer off-line"}},
        {"0x30", false, {"PRINTERMELDING:", "Geen papier/Geen printer"}},
        {"0x29",
         false,
         {"PRINTERMELDING:", "Printer time-out", "Fout in overdracht", "Printer off-line",
          "Geen papier/Geen printer"}},
        {"0x11", false, {"PRINTERMELDING:", "Printer time-out"}},
        {"0x18", false, {"PRINTERMELDING:", "Fout in overdracht"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        forceStatus(c.status);
        printerSettings.deviceName = "PRN";
        script::start("{Esc}");
        EXPECT_EQ(c.ready, waitForPrinter());
        EXPECT_EQ(c.lines, linesOf(c.ready ? script::currentScreen() : script::screens().at(0)));
        EXPECT_EQ(c.ready ? 0u : 1u, script::screens().size());
        if (!c.ready) {
            EXPECT_EQ(27, ui.lastKey);
            EXPECT_NE(std::string::npos,
                      messageLine(script::screens()[0]).find("Druk op <┘ voor een nieuwe poging"));
        }
    }
}

// Five keys give five screens: the first four each lead to another attempt, and Esc ends the wait
// with false.
TEST_F(PrinterCheckTest, EveryKeyButEscTriesAgain) {
    forceStatus("0x00");
    printerSettings.deviceName = "PRN";
    script::start("{Enter}a5{Up}{Esc}");
    EXPECT_FALSE(waitForPrinter());
    EXPECT_EQ(5u, script::screens().size());
    EXPECT_EQ(27, ui.lastKey);
}

// AH chooses the service and DX the printer. The status comes back in AH with carry clear; a
// service that isn't offered sets carry.
TEST_F(PrinterCheckTest, TheStatusComesThroughTheBiosPrinterService) {
    forceStatus("0x29");
    regs = RegisterBlock{};
    regs.setAh(0x01);
    regs.dx = 0;
    intr(0x17);
    EXPECT_EQ(0x29, regs.ah());
    EXPECT_EQ(0, regs.flags & carryFlag);
    regs.setAh(0x00); // printing a character is not offered
    intr(0x17);
    EXPECT_NE(0, regs.flags & carryFlag);
}

// The forced status is off-line, so a name that was tested would show a screen and return false.
TEST_F(PrinterCheckTest, OnlyPrnInCapitalsIsTested) {
    forceStatus("0x00");
    for (const char* name : {"prn", "Prn", "AUX", "LIJST.TXT", "PRN:"}) {
        SCOPED_TRACE(name);
        printerSettings.deviceName = name;
        script::start("{Esc}");
        EXPECT_TRUE(waitForPrinter());
        EXPECT_TRUE(script::screens().empty());
    }
}

TEST_F(PrinterCheckTest, AFileOfTheSettingsIsOpened) {
    printerSettings.deviceName = "LIJST.TXT";
    EXPECT_TRUE(openPrinterOutput());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(V{"PRINTING TO LIJST.TXT"}, linesOf(script::currentScreen()));
    closeTextWrite();
    EXPECT_TRUE(fs::exists(dir / "LIJST.TXT"));
}

TEST_F(PrinterCheckTest, AnOutputThatDoesNotOpenShowsItsErrorNumber) {
    const struct {
        const char* name;
        const char* first;
    } cases[] = {
        {"", "PRINTING TO"}, // the blank after TO is there, but shows as nothing
        {"C:\\NOFOLDER\\LIJST.TXT", "PRINTING TO C:\\NOFOLDER\\LIJST.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printerSettings.deviceName = c.name;
        script::start("a");
        EXPECT_FALSE(openPrinterOutput());
        EXPECT_EQ(3, ui.errorCode);
        EXPECT_EQ('a', ui.lastKey); // as pressed, not uppercased
        // Fatal, because the next line reads the first screen.
        ASSERT_EQ(1u, script::screens().size());
        EXPECT_EQ((V{c.first, "Fout nr.   3"}), linesOf(script::screens()[0]));
    }
}

} // namespace
