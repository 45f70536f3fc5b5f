// The printer port's status: from the printer's status register, from
// KWANTO_PRN_STATUS, and from what a device setting's target is.

#include "files/devices/printer_status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(PrinterStatusConversion, ParallelRegisterToBiosBits) {
    const struct {
        int reg;
        std::uint8_t bios;
    } cases[] = {
        {0xD8, 0x90}, // not busy, acknowledge idle, selected, no error: ready
        {0xDF, 0x90}, // the low three bits are not passed on
        {0x58, 0x10}, // busy
        {0xF8, 0xB0}, // paper out
        {0xD0, 0x98}, // error line active
        {0xC8, 0x80}, // not selected
        {0x98, 0xD0}, // acknowledge active
        {0x00, 0x48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        EXPECT_EQ(c.bios, biosStatusFromParallel(c.reg));
    }
}

TEST(PrinterStatusConversion, UsbPortStatusToBiosBits) {
    const struct {
        int reg;
        std::uint8_t bios;
    } cases[] = {
        {0x18, 0x90}, // selected, no error: ready, never busy
        {0x38, 0xB0}, // paper out
        {0x10, 0x98}, // error
        {0x08, 0x80}, // not selected
        {0xFF, 0xB0}, // only the three bits count
        {0x00, 0x88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        EXPECT_EQ(c.bios, biosStatusFromUsb(c.reg));
    }
}

TEST(PrinterStatusSetting, DecimalOrHexByte) {
    const struct {
        std::string_view text;
        bool valid;
        std::uint8_t status;
    } cases[] = {
        {"144", true, 0x90}, {"0x90", true, 0x90}, {"0X1f", true, 0x1F},      {"0", true, 0},
        {"255", true, 255},  {"0xff", true, 255},  {"256", false, 0},         {"0x100", false, 0},
        {"", false, 0},      {"0x", false, 0},     {"12a", false, 0},         {"-1", false, 0},
        {" 1", false, 0},    {"0x9g", false, 0},   {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint8_t status = 7;
        EXPECT_EQ(c.valid, parsePrinterStatus(c.text, status));
        EXPECT_EQ(c.valid ? c.status : 7, status);
    }
}

// In a temporary folder, without a status or a PRN setting from outside.
class PrinterStatusTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        unsetenv("KWANTO_PRN_STATUS");
    }
    void TearDown() override {
        unsetenv("KWANTO_PRN");
        unsetenv("KWANTO_PRN_STATUS");
        TempDirTest::TearDown();
    }
};

TEST_F(PrinterStatusTest, OfTheTargets) {
    const fs::path folder(dir);
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "exists.txt") << "x";
    const struct {
        bool command;
        std::string text;
        std::uint8_t status;
    } cases[] = {
        {false, folder / "new.txt", 0x90},
        {false, folder / "exists.txt", 0x90},
        {false, folder / "missing" / "new.txt", 0x30},
        {false, folder / "sub", 0x30},
        {false, "/dev/null", 0x90},
        {false, "/dev/kwanto-no-such-printer", 0x30}, // never made a file
        {true, "cat", 0x90},
        {true, "/bin/cat -u", 0x90},
        {true, "kwanto-no-such-command -x", 0x30},
        {true, "/no/such/program", 0x30},
        {true, "", 0x30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.status, targetStatus({c.command, c.text}));
    }
}

// The PDF maker is ready when kwanto-list is found (beside the program, else
// on PATH: here a stand-in on PATH) and its file can be written.
TEST_F(PrinterStatusTest, OfThePdfMaker) {
    const fs::path folder(dir);
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "kwanto-list") << "#!/bin/sh\n";
    fs::permissions(folder / "bin" / "kwanto-list", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    std::string keptPath = oldPath != nullptr ? oldPath : "";
    const struct {
        std::string setting;
        bool makerOnPath;
        std::uint8_t status;
    } cases[] = {
        {"pdf:" + (folder / "new.pdf").string(), true, 0x90},
        {"pdf:" + (folder / "missing" / "new.pdf").string(), true, 0x30},
        {"pdf:" + (folder / "sub").string() + "/", true, 0x30},
        {"pdf:" + (folder / "new.pdf").string(), false, 0x30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        setenv("PATH", c.makerOnPath ? (folder / "bin").c_str() : folder.c_str(), 1);
        EXPECT_EQ(c.status, targetStatus({false, c.setting}));
    }
    setenv("PATH", keptPath.c_str(), 1);
}

TEST_F(PrinterStatusTest, PortZeroIsPrnAndTheSettingReplacesIt) {
    const fs::path folder(dir);
    setenv("KWANTO_PRN", (folder / "new.txt").c_str(), 1);
    EXPECT_EQ(0x90, hostPrinterStatus(0));
    EXPECT_EQ(0x30, hostPrinterStatus(1));
    setenv("KWANTO_PRN_STATUS", "0x29", 1);
    EXPECT_EQ(0x29, hostPrinterStatus(0));
    setenv("KWANTO_PRN_STATUS", "nonsense", 1);
    EXPECT_EQ(0x90, hostPrinterStatus(0));
    setenv("KWANTO_PRN", "|kwanto-no-such-command", 1);
    EXPECT_EQ(0x30, hostPrinterStatus(0));
}

} // namespace
