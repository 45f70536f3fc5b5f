// The device settings: KWANTO_PRN and KWANTO_AUX, each a path or a command.

#include "files/devices/device_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Tables of setting strings are run through the parsers, and a last test reads the settings from
// the environment. parseDeviceSetting comes first and tells a command from other text;
// parsePdfSetting then gets that text, while parseCupsSetting is tested on the raw setting.
// Failures are traced to the setting that caused them.
TEST(DeviceSetting, PathOrCommand) {
    const struct {
        std::string_view setting;
        bool command;
        std::string_view text;
    } cases[] = {
        {"|lp", true, "lp"},
        {"| lpr -P kantoor -l", true, "lpr -P kantoor -l"},
        {"/dev/usb/lp0", false, "/dev/usb/lp0"},
        {"rapport.txt", false, "rapport.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        DeviceTarget t = parseDeviceSetting(c.setting);
        EXPECT_EQ(c.command, t.command);
        EXPECT_EQ(c.text, t.text);
    }
}

// Only the first colon separates: "cups:a:b" gives queue "a:b". The match is on exact case, and
// "cupsx" is refused.
TEST(CupsSetting, CupsAndCupsColonQueue) {
    const struct {
        std::string_view setting;
        bool cups;
        std::string_view queue;
    } cases[] = {
        {"cups", true, ""},        {"cups:", true, ""},         {"cups:Kantoor", true, "Kantoor"},
        {"cups:a:b", true, "a:b"}, {"CUPS", false, ""},         {"cupsx", false, ""},
        {"|lp", false, ""},        {"/dev/usb/lp0", false, ""}, {"./cups", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Filled beforehand, so "cups" and "cups:" pass only if the parser itself empties the
        // queue.
        std::string_view queue = "unchanged";
        EXPECT_EQ(c.cups, parseCupsSetting(c.setting, queue));
        if (c.cups) {
            EXPECT_EQ(c.queue, queue);
        }
    }
}

TEST(DeviceSetting, ThePdfForms) {
    const struct {
        const char* setting;
        bool pdf, cups;
        const char* text;
    } cases[] = {
        {"pdf:rapport.pdf", true, false, "rapport.pdf"},
        {"pdf:/home/juf/3b cijfers.pdf", true, false, "/home/juf/3b cijfers.pdf"},
        {"pdf:", false, false, ""}, // no file: a path named "pdf:"
        {"cups-pdf", true, true, ""},
        {"cups-pdf:", true, true, ""},
        {"cups-pdf:klas", true, true, "klas"},
        {"cups", false, false, ""},
        {"cups:pdf", false, false, ""},
        {"./pdf:x", false, false, ""},
        {"cups-pdfx", false, false, ""},
        {"|pdf:x", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        DeviceTarget target = parseDeviceSetting(c.setting);
        PdfTarget pdf{false, "unchanged"};
        // The command flag must be tested first: "|pdf:x" leaves the text "pdf:x", which would
        // otherwise pass as a PDF setting.
        EXPECT_EQ(c.pdf, !target.command && parsePdfSetting(target.text, pdf));
        if (c.pdf) {
            EXPECT_EQ(c.cups, pdf.cups);
            EXPECT_EQ(c.text, pdf.text);
        }
    }
}

TEST(DeviceSetting, Defaults) {
    unsetenv("KWANTO_PRN");
    unsetenv("KWANTO_AUX");
    EXPECT_EQ("cups", prnSetting());
    EXPECT_EQ("/dev/ttyS0", auxSetting());
    // A variable that is set but empty counts as not set, so the default still applies.
    setenv("KWANTO_PRN", "", 1);
    EXPECT_EQ("cups", prnSetting());
    // The environment is shared by the whole process, so the empty value is removed before other
    // tests run.
    unsetenv("KWANTO_PRN");
}

} // namespace
