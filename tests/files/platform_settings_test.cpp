// The configuration files of the platform layer: a strict reader whose
// errors name file and line, the system's files whose slips are told and
// skipped, the check of every layer, and the order in which files and
// environment override each other.

#include "files/platform_settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// The fixture cuts each test off from the machine it runs on: it takes away the environment
// variables the settings depend on and drops the values kept in the process. A test then writes
// files in the temporary folder, reads one through read() or all layers through
// loadPlatformSettings(), and asks for the results with value(). The environment is consulted when
// a value is asked for, so a variable set after a load takes effect at once. TearDown() restores
// the variables, so that no test depends on the one before it.
class PlatformSettingsTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* v : variables) {
            const char* old = std::getenv(v);
            // The text is copied before the variable is unset, because the pointer from getenv may
            // not outlive a change of the environment.
            saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        // Settings outlast a test within the process; without this, a value read by an earlier
        // test would still answer here.
        clearPlatformSettings();
    }
    void TearDown() override {
        // The loop runs over what was saved, not over the array, so a variable SetUp() never
        // reached is left as it is.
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
    // A variable that a test sets must stand in this list, or it leaks into the tests that follow.
    // The order is free, but `saved` pairs with it by index.
    static constexpr const char* variables[] = {"KWANTO_DRIVE_C", "KWANTO_PRN",
                                                "KWANTO_PRN_CHARSET", "XDG_CONFIG_DIRS",
                                                "XDG_CONFIG_HOME", "HOME"};
    // One entry for each of `variables`, in the same order. No value means the variable was not
    // set, which differs from set but empty: the first is unset again, the second gets its empty
    // text back.
    std::vector<std::optional<std::string>> saved;
};

std::string value(Setting s) {
    // A setting that no layer gives is a null pointer, from which no std::string may be made;
    // "(none)" stands for it in the comparisons.
    const char* v = platformSetting(s);
    return v ? v : "(none)";
}

TEST_F(PlatformSettingsTest, ReadsKeysValuesCommentsAndBlankLines) {
    // Each line has its own oddity: blanks or a tab round key and value, no blanks at all, a
    // carriage return before the line end, and a last line without a line end. Only the outer
    // blanks go: "Lyceum Oost" keeps its inner one.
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
    // The source is the path just as the reader was given it, here a relative one.
    EXPECT_STREQ("kwanto.conf", platformSettingSource(Setting::printer));
}

const struct {
    const char* text;
    // Compared in full, so a new key changes the list of known keys in two rows here and in the
    // expected texts of the notes and of the check below.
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
     "kwanto.conf:1: subject_names must be CODE:Name pairs separated by commas, such as "
     "'NT:Natuurkunde, LV:Levensbeschouwing', not 'NT Natuurkunde'"},
};

TEST_F(PlatformSettingsTest, AWrongLineIsToldWithFileAndLineAndNothingIsTaken) {
    for (const auto& c : badFiles) {
        SCOPED_TRACE(c.text);
        clearPlatformSettings();
        EXPECT_EQ(c.message, read(c.text));
        // A file with an error gives nothing, not even its good lines.
        clearPlatformSettings();
        // The good line comes first, so a reader that stored values as it went would already hold
        // BER when it met the error. The message is not compared here, as the added line moves its
        // number up by one.
        read(std::string("teacher = BER\n") + c.text);
        EXPECT_EQ("(none)", value(Setting::teacher));
    }
}

TEST_F(PlatformSettingsTest, AFileThatIsNotThereIsNoErrorAndAHugeOneIs) {
    std::string why;
    EXPECT_TRUE(readSettingsFile("missing/kwanto.conf", why));
    // One long comment line, which breaks no other rule: 70000 bytes against the limit of 65536 is
    // the only ground for refusing it.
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
    // Each key is given in a different number of layers, so each expectation settles one step of
    // the order: printer and school only here, course also in xdg1, teacher in all three files.
    writeFile("xdg2/kwanto/kwanto.conf", "printer = cups:school\nschool = Lyceum\ncourse = 2026\n"
                                         "teacher = X\n");
    writeFile("xdg1/kwanto/kwanto.conf", "course = 2027\nteacher = Y\n");
    // HOME is /home/juf while this file lies under XDG_CONFIG_HOME, so the expected /home/juf/C
    // shows that ~ follows HOME and not the folder of the file.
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
    // No load comes between setting the variable and asking, and the source is now the variable's
    // name instead of a path.
    EXPECT_EQ("|lp", value(Setting::printer));
    EXPECT_STREQ("KWANTO_PRN", platformSettingSource(Setting::printer));
    // An empty variable counts as not set.
    ::setenv("KWANTO_PRN", "", 1);
    // The file's value was only covered by the variable, not overwritten, so it returns without a
    // new load.
    EXPECT_EQ("cups:school", value(Setting::printer));
    // A wrong user's file stops the load with its name and line.
    writeFile("home/kwanto/kwanto.conf", "teacher = BER\nprinter\n");
    EXPECT_FALSE(loadPlatformSettings(why));
    EXPECT_EQ(dir + "/home/kwanto/kwanto.conf:2: a line must be 'key = value' or start with #", why);
}

// What a FILE* written by the code under test holds.
std::string written(std::FILE* f) {
    std::string text;
    // The stream stands at its end after the writing, and C requires a repositioning between
    // writing and reading the same stream.
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    // Closing also removes a tmpfile(), so the caller's pointer is dead after this and each
    // further output needs a new one.
    std::fclose(f);
    return text;
}

// The system's file (here the one of XDG_CONFIG_DIRS) is written by one
// administrator for every teacher: an unknown key and a key given twice are
// told and skipped, the rest of the file is taken; a wrong value of a known
// key still stops, and the teacher's own file stays strict.
TEST_F(PlatformSettingsTest, TheSystemsSlipsAreToldAndSkippedItsWrongValuesStop) {
    ::mkdir("xdg", 0755);
    ::mkdir("xdg/kwanto", 0755);
    ::mkdir("home", 0755);
    ::mkdir("home/kwanto", 0755);
    std::string system = dir + "/xdg/kwanto/kwanto.conf";
    writeFile("xdg/kwanto/kwanto.conf", "school = Lyceum\nprintr = lp\nschool = Noord\n"
                                        "printer = cups:kamer12\n");
    ::setenv("XDG_CONFIG_DIRS", (dir + "/xdg").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/home").c_str(), 1);
    std::string why;
    ASSERT_TRUE(loadPlatformSettings(why)) << why;
    EXPECT_EQ("Lyceum", value(Setting::school)); // the first stays
    EXPECT_EQ("cups:kamer12", value(Setting::printer));
    std::FILE* told = std::tmpfile();
    // The load succeeds and keeps its notes aside; they come out only here, each with the given
    // program name in front.
    tellSettingsNotes("kwanto", told);
    EXPECT_EQ("kwanto: " + system +
                  ":2: unknown key 'printr' (known: drive_c, printer, report_charset, school, "
                  "course, teacher, subject_names, norm_max_shortfall, norm_min_average, "
                  "norm_core, norm_core_max_shortfall); the line is skipped\n"
                  "kwanto: " +
                  system + ":3: 'school' is given twice; the line is skipped\n",
              written(told));
    // Many slips: a few lines and how many more.
    std::string many;
    for (int i = 0; i < 11; ++i)
        many += "x" + std::to_string(i) + " = 1\n";
    writeFile("xdg/kwanto/kwanto.conf", many);
    ASSERT_TRUE(loadPlatformSettings(why)) << why;
    told = std::tmpfile();
    tellSettingsNotes("kwanto-list", told);
    std::string lines = written(told);
    EXPECT_NE(std::string::npos, lines.find(":8: unknown key 'x7'"));
    EXPECT_EQ(std::string::npos, lines.find(":9: unknown key"));
    EXPECT_NE(std::string::npos, lines.find("kwanto-list: 3 more lines of the system's settings "
                                            "were skipped; kwanto-list --check-config lists "
                                            "them\n"));
    // A wrong value, a line without '=' and a value left out still stop.
    for (const char* bad : {"report_charset = latin1\n", "printer\n", "school =\n"}) {
        SCOPED_TRACE(bad);
        writeFile("xdg/kwanto/kwanto.conf", std::string("printr = lp\n") + bad);
        EXPECT_FALSE(loadPlatformSettings(why));
        EXPECT_EQ(0u, why.find(system + ":2: ")) << why;
    }
    // The teacher's own file: an unknown key or a key twice stops.
    writeFile("xdg/kwanto/kwanto.conf", "school = Lyceum\n");
    // The system's file is good by now, so only the teacher's can stop the load, and it does so
    // for the same two slips that were skipped there.
    for (const char* bad : {"printr = lp\n", "teacher = A\nteacher = B\n"}) {
        SCOPED_TRACE(bad);
        writeFile("home/kwanto/kwanto.conf", bad);
        EXPECT_FALSE(loadPlatformSettings(why));
        EXPECT_EQ(0u, why.find(dir + "/home/kwanto/kwanto.conf:")) << why;
    }
}

// The check reads every layer and tells every problem with its file and
// line, the environment's by its variable, and gives 2; without one it says
// so in one line with the files it read, and gives 0.
TEST_F(PlatformSettingsTest, TheCheckListsEveryProblemOfEveryLayer) {
    ::mkdir("xdg", 0755);
    ::mkdir("xdg/kwanto", 0755);
    ::mkdir("home", 0755);
    ::mkdir("home/kwanto", 0755);
    std::string system = dir + "/xdg/kwanto/kwanto.conf", own = dir + "/home/kwanto/kwanto.conf";
    ::setenv("XDG_CONFIG_DIRS", (dir + "/xdg").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/home").c_str(), 1);
    std::FILE* out = std::tmpfile();
    // The folders exist but hold no file yet, which is no problem in itself.
    EXPECT_EQ(0, checkPlatformSettings("kwanto", out));
    EXPECT_EQ("kwanto: the settings have no problem (no configuration file is there)\n",
              written(out));
    writeFile("xdg/kwanto/kwanto.conf", "school = Lyceum\n");
    writeFile("home/kwanto/kwanto.conf", "teacher = BER\n");
    out = std::tmpfile();
    EXPECT_EQ(0, checkPlatformSettings("kwanto-list", out));
    EXPECT_EQ("kwanto-list: the settings have no problem (read: " + system + ", " + own + ")\n",
              written(out));
    writeFile("xdg/kwanto/kwanto.conf",
              "printr = lp\nreport_charset = latin1\nschool = A\nschool = B\nprinter\n");
    writeFile("home/kwanto/kwanto.conf", "drive_c = C\nteacher = \x1b[2J\n");
    ::setenv("KWANTO_PRN_CHARSET", "latin1", 1);
    out = std::tmpfile();
    EXPECT_EQ(2, checkPlatformSettings("kwanto", out));
    // Problems come layer by layer: the system's file, the teacher's own, then the environment,
    // which has a variable's name where the files have path and line. The message on the control
    // character leaves the value out, so the escape sequence is not printed.
    EXPECT_EQ(system + ":1: unknown key 'printr' (known: drive_c, printer, report_charset, "
                       "school, course, teacher, subject_names, norm_max_shortfall, "
                       "norm_min_average, norm_core, norm_core_max_shortfall)\n" +
                  system + ":2: report_charset must be cp437 or utf-8, not 'latin1'\n" + system +
                  ":4: 'school' is given twice\n" + system +
                  ":5: a line must be 'key = value' or start with #\n" + own +
                  ":1: drive_c must be an absolute path or start with ~/, not 'C'\n" + own +
                  ":2: a value cannot hold a control character\n"
                  "KWANTO_PRN_CHARSET (in the environment): report_charset must be cp437 or "
                  "utf-8, not 'latin1'\n",
              written(out));
    // After the check a load is as strict as before.
    std::string why;
    // The same faulty files are still there, so a check that left its collecting mode switched on
    // would let this load through.
    EXPECT_FALSE(loadPlatformSettings(why));
}

} // namespace
