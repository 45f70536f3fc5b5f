/*
 * Plants bytes at chosen offsets of a settings file, calls readPrinterSettings and checks
 * printerSettings and ui.errorCode, then checks the screen and keys of confirmPrinterOutput. The
 * tests place the name at 508, the port kind at 591, the page length at 592, the initialisation
 * text with its length byte at 593, the line end code at 722 and the top, bottom and left margins
 * at 723 to 725. The confirmation tests read the settings first, since the question names the
 * device that reading chose.
 */
#include "printing/printer_settings.h"

#include "print_fixture.h"

namespace {

using printtest::PrintTest;

class PrinterSettingsTest : public PrintTest {};

// The text may take at most 37 bytes: a longer one makes the unsigned subtraction wrap to a huge
// count. The row is 39 characters wide and screenOf adds the 40th as a blank.
std::string inFrame(std::string_view text) {
    std::string row = "║" + std::string(text);
    row += std::string(37 - text.size(), ' ');
    return row + "║";
}

const std::string top = "╔═══════════════════════════KWANTO 1.0╗";
const std::string askRow = "╚══════════════════Is dat accoord ? ══╝";

TEST_F(PrinterSettingsTest, FieldsFromTheFileLayouts) {
    const std::string longName(83, 'N'); // up to the port kind
    const std::string init128(128, 'i');
    // A plain literal stops at its first zero byte, so a value that starts with zero and has more
    // after it needs std::string with a length, as in "named file". The expected "ab\0\0\0" has an
    // explicit length for the same reason: the file ends after 2 of the 5 bytes announced, and the
    // other 3 read as zeros.
    const struct {
        const char* what;
        std::map<std::uint32_t, std::string> bytes;
        std::size_t size;
        std::string_view device;
        std::uint8_t pageLength, top, bottom, left;
        std::string_view init, lineEnd;
    } cases[] = {
        {"parallel, whatever the name",
         {{508, "LIJST.TXT"}, {591, "\x00"}, {592, "\x48\x03\x1b@X"}, {722, "\x01\x03\x04\x06"}},
         726,
         "PRN",
         72,
         3,
         4,
         6,
         "\x1b@X",
         "\r\n"},
        {"serial",
         {{508, "LIJST.TXT"}, {591, "\x01"}, {592, "\x42"}, {722, "\x02\x00\x00\x00"}},
         726,
         "AUX",
         66,
         0,
         0,
         0,
         "",
         "\r\n\n"},
        {"named file",
         {{508, "LIJST.TXT"},
          {591, "\x02"},
          {592, "\x0c"},
          {722, std::string("\x00\x02\x05\x01", 4)}},
         726,
         "LIJST.TXT",
         12,
         2,
         5,
         1,
         "",
         "\r"},
        {"any kind above 1 names",
         {{508, "C:\\OUT\\R.TXT"}, {591, "\xff"}},
         726,
         "C:\\OUT\\R.TXT",
         0,
         0,
         0,
         0,
         "",
         "\r"},
        {"a long name keeps 80",
         {{508, longName}, {591, "\x03"}},
         726,
         std::string_view(longName).substr(0, 80),
         0,
         0,
         0,
         0,
         "",
         "\r"},
        {"a length above 128 gives 128",
         {{591, "\x02"}, {593, "\xc8" + init128}, {722, "\x01"}},
         800,
         "",
         0,
         0,
         0,
         0,
         init128,
         "\r\n"},
        {"a file ending in the name: zeros after",
         {{508, "ABCDEF"}},
         512,
         "PRN",
         0,
         0,
         0,
         0,
         "",
         "\r"},
        {"a file ending in the text",
         {{591, "\x02\x21\x05"
                "ab"}},
         596,
         "",
         33,
         0,
         0,
         0,
         std::string_view("ab\0\0\0", 5),
         "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettingsFile(c.bytes, c.size);
        // A value that a good read must replace with 0, so an error code left untouched would
        // show.
        ui.errorCode = 99;
        readPrinterSettings();
        EXPECT_EQ(0, ui.errorCode);
        const PrinterSettings& s = printerSettings;
        EXPECT_EQ(c.device, s.deviceName.view());
        EXPECT_EQ(c.pageLength, s.pageLength);
        EXPECT_EQ(c.top, s.topMargin);
        EXPECT_EQ(c.bottom, s.bottomMargin);
        EXPECT_EQ(c.left, s.leftMargin);
        EXPECT_EQ(c.init, s.initString.view());
        EXPECT_EQ(c.lineEnd, s.lineEnd.view());
    }
}

TEST_F(PrinterSettingsTest, AnUnknownLineEndCodeKeepsTheLastLineEnd) {
    EXPECT_EQ("\r\n", printerSettings.lineEnd.view()); // before any file was read
    writeSettingsFile({{591, "\x02"}, {722, "\x07"}});
    readPrinterSettings();
    EXPECT_EQ("\r\n", printerSettings.lineEnd.view());
    writeSettingsFile({{591, "\x02"}, {722, "\x02"}});
    readPrinterSettings();
    // Code 3 is the first one past the known codes 0 to 2. By now the last line end is "\r\n\n",
    // so this read tells keeping the last value apart from falling back to "\r\n".
    writeSettingsFile({{591, "\x02"}, {722, "\x03"}});
    readPrinterSettings();
    EXPECT_EQ("\r\n\n", printerSettings.lineEnd.view());
}

TEST_F(PrinterSettingsTest, NoFileGivesTheDefaults) {
    // Each value differs from its default, so a field that the failed read did not set would show
    // below.
    printerSettings = {2, 10, 9, 9, 9, "init", "X.TXT", "\r"};
    readPrinterSettings();
    EXPECT_NE(0, ui.errorCode);
    const PrinterSettings& s = printerSettings;
    EXPECT_EQ("PRN", s.deviceName.view());
    EXPECT_EQ(0, s.portKind);
    EXPECT_EQ(66, s.pageLength);
    EXPECT_EQ(2, s.topMargin);
    EXPECT_EQ(5, s.bottomMargin);
    EXPECT_EQ(1, s.leftMargin);
    EXPECT_EQ("", s.initString.view());
    EXPECT_EQ("\r\n", s.lineEnd.view());
}

TEST_F(PrinterSettingsTest, TheFileNameIgnoresCase) {
    fs::create_directories(dir / "C" / "system");
    std::string bytes(726, '\0');
    bytes[508] = 'Q';
    bytes[591] = 2;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(dir / "C" / "system" / "PermData.dat", std::ios::binary) << bytes;
    readPrinterSettings();
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ("Q", printerSettings.deviceName.view());
}

TEST_F(PrinterSettingsTest, ConfirmationScreenWithTheFile) {
    writeSettingsFile({{508, "LIJST.TXT"}, {591, "\x02"}});
    script::start("J");
    readPrinterSettings();
    EXPECT_TRUE(confirmPrinterOutput());
    ASSERT_EQ(1u, script::screens().size());
    EXPECT_EQ(screenOf({top, inFrame("PRINTER-SETUP LEZEN"), inFrame("Uitvoer naar LIJST.TXT"),
                        inFrame(""), inFrame(""), inFrame(""), inFrame(""), askRow}),
              script::screens()[0]);
    // Both count from 0: row 7 is the last of the eight, and column 36 is the cell after the blank
    // that follows the question mark.
    EXPECT_EQ(36, script::cursors()[0].column);
    EXPECT_EQ(7, script::cursors()[0].row);
}

TEST_F(PrinterSettingsTest, ConfirmationScreenWithoutTheFile) {
    script::start("J");
    readPrinterSettings();
    EXPECT_TRUE(confirmPrinterOutput());
    ASSERT_EQ(1u, script::screens().size());
    EXPECT_EQ(
        screenOf({top, inFrame(" C:\\SYSTEM\\PERMDATA.DAT"), inFrame(" niet gevonden ....."),
                  inFrame("Uitvoer naar PRN"), inFrame(""), inFrame(""), inFrame(""), askRow}),
        script::screens()[0]);
}

TEST_F(PrinterSettingsTest, OnlyEscAndNCancel) {
    const struct {
        std::string_view keys;
        bool goOn;
        std::uint8_t lastKey;
    } cases[] = {
        {"n", false, 'N'}, {"N", false, 'N'},     {"{Esc}", false, 27}, {"J", true, 'J'},
        {"j", true, 'J'},  {"{Enter}", true, 13}, {"5", true, '5'},     {"{Up}", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // One key per round, so the answer must come from that key alone. Letters are expected
        // back in upper case, and a key without a character, such as {Up}, gives 0 and still goes
        // on.
        script::start(c.keys);
        readPrinterSettings();
        EXPECT_EQ(c.goOn, confirmPrinterOutput());
        EXPECT_EQ(c.lastKey, ui.lastKey);
    }
}

} // namespace
