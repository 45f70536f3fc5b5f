// A settings file far larger than the bytes it is read for, with no zero byte
// to end the output's name: the settings are still read in a few host calls,
// not a call for every byte up to the end of the file.
#include "files/host_calls.h"
#include "printing/printer_settings.h"

#include "print_fixture.h"

namespace {

using printtest::PrintTest;

class LargeSettingsFileTest : public PrintTest {};

TEST_F(LargeSettingsFileTest, ReadsOnlyTheBytesOfTheSettings) {
    constexpr std::size_t size = 4 * 1024 * 1024;
    std::map<std::uint32_t, std::string> bytes;
    // 'N' from 508 to the end, but for the bytes after the name's 80 characters.
    bytes[0] = std::string(size, 'N');
    bytes[591] = "\x02\x0c";
    bytes[593] = std::string("\x03\x1b@X", 4);
    bytes[722] = std::string("\x02\x03\x04\x06", 4);
    writeSettingsFile(bytes, size);

    hostFaults::reset();
    readPrinterSettings();
    // open, fstat, one seek and one read of a block, close
    EXPECT_EQ(5u, hostFaults::calls());
    EXPECT_EQ(0, ui.errorCode);
    EXPECT_EQ(std::string(80, 'N'), printerSettings.deviceName.view());
    EXPECT_EQ(2, printerSettings.portKind);
    EXPECT_EQ(12, printerSettings.pageLength);
    EXPECT_EQ("\x1b@X", printerSettings.initString.view());
    EXPECT_EQ("\r\n\n", printerSettings.lineEnd.view());
    EXPECT_EQ(3, printerSettings.topMargin);
    EXPECT_EQ(4, printerSettings.bottomMargin);
    EXPECT_EQ(6, printerSettings.leftMargin);
}

TEST_F(LargeSettingsFileTest, AShortFileReadsAsZerosFromItsEnd) {
    writeSettingsFile({{508, "LIJST.TXT"}, {591, "\x02\x42"}}, 600);
    hostFaults::reset();
    readPrinterSettings();
    EXPECT_LT(hostFaults::calls(), 16u);
    EXPECT_EQ("LIJST.TXT", printerSettings.deviceName.view());
    EXPECT_EQ(2, printerSettings.portKind);
    EXPECT_EQ(0x42, printerSettings.pageLength);
    EXPECT_EQ("", printerSettings.initString.view());
    EXPECT_EQ(0, printerSettings.topMargin);
    EXPECT_EQ(0, printerSettings.leftMargin);
}

} // namespace
