// The rescue folder from the environment and the names of rescue files.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "files/save/rescue_path.h"
#include "support/temp_dir.h"

namespace {

// Sets or unsets an environment variable for the test's life.
class EnvSetting {
  public:
    // A null value unsets the variable. The old text is copied, as setenv may make getenv's
    // pointer invalid; the name is kept as a pointer and must outlive the object.
    EnvSetting(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr)
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvSetting() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    // Empty when the variable was not set, so that the destructor removes it instead of leaving it
    // as "".
    std::optional<std::string> old_;
};

// Both variables hold only for this call: the result is copied into the string before the
// destructors restore them.
std::string folderFor(const char* state, const char* home) {
    EnvSetting s("XDG_STATE_HOME", state), h("HOME", home);
    char out[4096];
    return rescueFolder(out, sizeof out) ? out : "<none>";
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The fixed time has a day, hour, minute and second below 10, so each name also shows the zeros in
// front.
std::string nameFor(std::string_view list, unsigned attempt) {
    char out[256];
    return rescueFileName(list, at(2026, 12, 2, 7, 5, 9), attempt, out, sizeof out) ? out
                                                                                    : "<none>";
}

} // namespace

TEST(RescueFolder, ComesFromTheStateHomeOrTheHomeFolder) {
    struct Case {
        const char *state, *home, *folder;
    };
    const Case cases[] = {
        {"/srv/state", "/home/juf", "/srv/state/kwanto/rescue"},
        {nullptr, "/home/juf", "/home/juf/.local/state/kwanto/rescue"},
        {"", "/home/juf", "/home/juf/.local/state/kwanto/rescue"},
        // A relative path is not a state home: the XDG rules say to ignore it.
        {"state", "/home/juf", "/home/juf/.local/state/kwanto/rescue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state != nullptr ? c.state : "(unset)");
        EXPECT_EQ(c.folder, folderFor(c.state, c.home));
    }
}

TEST(RescueFolder, WithoutAHomeInTheEnvironmentTheUserDatabaseTells) {
    std::string folder = folderFor(nullptr, nullptr);
    ASSERT_NE("<none>", folder);
    // Searching backwards from position 0 can match only there, so this says that the path starts
    // with a slash. The home itself differs per machine and is not compared.
    EXPECT_EQ(0u, folder.rfind('/', 0));
    EXPECT_NE(std::string::npos, folder.find("/.local/state/kwanto/rescue"));
}

TEST(RescueFolder, APathThatDoesNotFitIsRefused) {
    EnvSetting s("XDG_STATE_HOME", "/srv/state");
    // The state home alone has 10 characters and would need an eleventh for the ending 0.
    char small[10];
    EXPECT_FALSE(rescueFolder(small, sizeof small));
}

TEST(RescueFileName, IsTheListsNameWithTheDateAndTime) {
    EXPECT_EQ("KLNE3B_-2026-12-02_07-05-09.SDF", nameFor("KLNE3B_.SDF", 1));
    // The first attempt carries no number; from the second on it stands before the extension, so
    // the file keeps the list's type.
    EXPECT_EQ("KLNE3B_-2026-12-02_07-05-09-2.SDF", nameFor("KLNE3B_.SDF", 2));
    EXPECT_EQ("klne3b_-2026-12-02_07-05-09-13.sdf", nameFor("klne3b_.sdf", 13));
    EXPECT_EQ("LIJST-2026-12-02_07-05-09", nameFor("LIJST", 1));
    // Just enough for "KLNE3B_.SDF" and its ending 0, but not for the date and time.
    char small[12];
    EXPECT_FALSE(rescueFileName("KLNE3B_.SDF", at(2026, 1, 1, 0, 0, 0), 1, small, sizeof small));
}

class RescueFolders : public TempDirTest {};

TEST_F(RescueFolders, AreMadeWithTheFoldersAboveThemForTheUserOnly) {
    std::string folder = dir + "/state/kwanto/rescue";
    ASSERT_EQ(0, makeFolders(folder.c_str()));
    for (const std::string& made : {dir + "/state", dir + "/state/kwanto", folder}) {
        struct stat st;
        ASSERT_EQ(0, stat(made.c_str(), &st)) << made;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Each folder made on the way gets 0700, not only the last one.
        EXPECT_EQ(static_cast<mode_t>(0700), st.st_mode & 07777) << made;
    }
    EXPECT_EQ(0, makeFolders(folder.c_str())); // there already
    EXPECT_EQ(0, makeFolders((folder + "/").c_str()));
    writeFile(dir + "/plain", "a file");
    // The error comes back as the return value: a plain file stands where a folder is needed.
    EXPECT_EQ(ENOTDIR, makeFolders((dir + "/plain/rescue").c_str()));
}
