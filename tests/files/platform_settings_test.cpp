// The configuration files of the platform layer: a strict reader whose
// errors name file and line, and the order in which files and environment
// override each other.

#include "files/platform_settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

class PlatformSettingsTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* v : variables) {
            const char* old = std::getenv(v);
            saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        clearPlatformSettings();
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                ::setenv(variables[i], saved[i]->c_str(), 1);
            else
                ::unsetenv(variables[i]);
        }
        clearPlatformSettings();
        TempDirTest::TearDown();
    }
    // Reads `text` as the file "kwanto.conf"; "" or the message.
    std::string read(const std::string& text) {
        writeFile("kwanto.conf", text);
        std::string why;
        return readSettingsFile("kwanto.conf", why) ? "" : why;
    }
    static constexpr const char* variables[] = {"KWANTO_DRIVE_C", "KWANTO_PRN",
                                                "KWANTO_PRN_CHARSET", "XDG_CONFIG_DIRS",
                                                "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
};

std::string value(Setting s) {
    const char* v = platformSetting(s);
    return v ? v : "(none)";
}

TEST_F(PlatformSettingsTest, ReadsKeysValuesCommentsAndBlankLines) {
    EXPECT_EQ("", read("# the school's printer\n"
                       "\n"
                       "  printer =  cups:kamer12  \n"
                       "report_charset=utf-8\r\n"
                       "\tschool = Lyceum Oost\n"
                       "course = 2026/27\n"
                       "teacher = BER\n"
                       "drive_c = /srv/kwanto/C\n"
                       "# end"));
    EXPECT_EQ("cups:kamer12", value(Setting::printer));
    EXPECT_EQ("utf-8", value(Setting::reportCharset));
    EXPECT_EQ("Lyceum Oost", value(Setting::school));
    EXPECT_EQ("2026/27", value(Setting::course));
    EXPECT_EQ("BER", value(Setting::teacher));
    EXPECT_EQ("/srv/kwanto/C", value(Setting::driveC));
    EXPECT_STREQ("kwanto.conf", platformSettingSource(Setting::printer));
}

const struct {
    const char* text;
    const char* message;
} badFiles[] = {
    {"printr = cups\n", "kwanto.conf:1: unknown key 'printr' (known: drive_c, printer, "
                        "report_charset, school, course, teacher, subject_names, "
                        "norm_max_shortfall, norm_min_average, norm_core, "
                        "norm_core_max_shortfall)"},
    {"# x\n\nprinter cups\n", "kwanto.conf:3: a line must be 'key = value' or start with #"},
    {"printer = cups\nprinter = lp\n", "kwanto.conf:2: 'printer' is given twice"},
    {"school =\n", "kwanto.conf:1: 'school' has no value"},
    {"report_charset = latin1\n", "kwanto.conf:1: report_charset must be cp437 or utf-8, not 'latin1'"},
    {"drive_c = C\n", "kwanto.conf:1: drive_c must be an absolute path or start with ~/, not 'C'"},
    {"school = Oost, Noord\n", "kwanto.conf:1: school: a list's text cannot hold a comma"},
    {"printer = |lp\x1b[2J\n", "kwanto.conf:1: a value cannot hold a control character"},
    {"= cups\n", "kwanto.conf:1: unknown key '' (known: drive_c, printer, report_charset, school, "
                 "course, teacher, subject_names, norm_max_shortfall, norm_min_average, "
                 "norm_core, norm_core_max_shortfall)"},
    {"norm_max_shortfall = 2.5\n",
     "kwanto.conf:1: norm_max_shortfall must be a whole number of points 0 to 99, not '2.5'"},
    {"norm_core_max_shortfall = 100\n",
     "kwanto.conf:1: norm_core_max_shortfall must be a whole number of points 0 to 99, not '100'"},
    {"norm_min_average = 5,555\n", "kwanto.conf:1: norm_min_average must be a grade 1 to 10 "
                                   "with at most two decimals, not '5,555'"},
    {"norm_min_average = 0.5\n", "kwanto.conf:1: norm_min_average must be a grade 1 to 10 "
                                 "with at most two decimals, not '0.5'"},
    {"norm_core = NE ENG\n", "kwanto.conf:1: norm_core must be subject codes of one or two "
                             "letters or digits, such as 'NE EN WI', not 'NE ENG'"},
    {"subject_names = NT Natuurkunde\n",
     "kwanto.conf:1: subject_names must be CODE:Name pairs apart by commas, such as "
     "'NT:Natuurkunde, LV:Levensbeschouwing', not 'NT Natuurkunde'"},
};

TEST_F(PlatformSettingsTest, AWrongLineIsToldWithFileAndLineAndNothingIsTaken) {
    for (const auto& c : badFiles) {
        SCOPED_TRACE(c.text);
        clearPlatformSettings();
        EXPECT_EQ(c.message, read(c.text));
        // A file with an error gives nothing, not even its good lines.
        clearPlatformSettings();
        read(std::string("teacher = BER\n") + c.text);
        EXPECT_EQ("(none)", value(Setting::teacher));
    }
}

TEST_F(PlatformSettingsTest, AFileThatIsNotThereIsNoErrorAndAHugeOneIs) {
    std::string why;
    EXPECT_TRUE(readSettingsFile("missing/kwanto.conf", why));
    writeFile("big.conf", std::string(70000, '#'));
    EXPECT_FALSE(readSettingsFile("big.conf", why));
    EXPECT_EQ("big.conf: larger than 65536 bytes: not a configuration file", why);
    ::mkdir("folder.conf", 0755);
    EXPECT_FALSE(readSettingsFile("folder.conf", why));
}

TEST_F(PlatformSettingsTest, TheEnvironmentOverridesTheUserWhoOverridesTheSystem) {
    ::mkdir("xdg1", 0755);
    ::mkdir("xdg1/kwanto", 0755);
    ::mkdir("xdg2", 0755);
    ::mkdir("xdg2/kwanto", 0755);
    ::mkdir("home", 0755);
    ::mkdir("home/kwanto", 0755);
    writeFile("xdg2/kwanto/kwanto.conf", "printer = cups:school\nschool = Lyceum\ncourse = 2026\n"
                                         "teacher = X\n");
    writeFile("xdg1/kwanto/kwanto.conf", "course = 2027\nteacher = Y\n");
    writeFile("home/kwanto/kwanto.conf", "teacher = BER\ndrive_c = ~/C\n");
    ::setenv("XDG_CONFIG_DIRS", (dir + "/xdg1:relative:" + dir + "/xdg2").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/home").c_str(), 1);
    ::setenv("HOME", "/home/juf", 1);
    std::string why;
    ASSERT_TRUE(loadPlatformSettings(why)) << why;
    EXPECT_EQ("cups:school", value(Setting::printer));
    EXPECT_EQ(dir + "/xdg2/kwanto/kwanto.conf", platformSettingSource(Setting::printer));
    EXPECT_EQ("Lyceum", value(Setting::school));
    EXPECT_EQ("2027", value(Setting::course)); // the first folder wins
    EXPECT_EQ("BER", value(Setting::teacher)); // the user's own
    EXPECT_EQ("/home/juf/C", value(Setting::driveC));
    EXPECT_EQ("(none)", value(Setting::reportCharset));
    ::setenv("KWANTO_PRN", "|lp", 1);
    EXPECT_EQ("|lp", value(Setting::printer));
    EXPECT_STREQ("KWANTO_PRN", platformSettingSource(Setting::printer));
    // An empty variable counts as not set.
    ::setenv("KWANTO_PRN", "", 1);
    EXPECT_EQ("cups:school", value(Setting::printer));
    // A wrong user's file stops the load with its name and line.
    writeFile("home/kwanto/kwanto.conf", "teacher = BER\nprinter\n");
    EXPECT_FALSE(loadPlatformSettings(why));
    EXPECT_EQ(dir + "/home/kwanto/kwanto.conf:2: a line must be 'key = value' or start with #", why);
}

} // namespace
