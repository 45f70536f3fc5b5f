#include "files/save/rescue_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "files/save/rescue_path.h"
#include "support/temp_dir.h"

namespace {

// The names that rescues of KLNE3B_.SDF are made under are theirs, in any
// case of letters; the list itself, its .BAK, its hidden temporary files,
// another list's rescues and names that only look alike are not.
TEST(RescueName, OnlyTheNamesThatRescuesOfTheListAreMadeUnder) {
    const struct {
        const char* name;
        bool hidden; // beside the list
        bool rescue;
    } cases[] = {
        {"KLNE3B_-2027-01-05_04-30-00.SDF", false, true},
        {"klne3b_-2027-01-05_04-30-00.sdf", false, true},
        {"KLNE3B_-2027-01-05_04-30-00-2.SDF", false, true},
        {".KLNE3B_-2027-01-05_04-30-00.rescue", true, true},
        {"KLNE3B_-2027-01-05_04-30-00.rescue", true, true}, // as older rescues were named
        {".KLNE3B_-2027-01-05_04-30-00-12.rescue", true, true},
        {"KLNE3B_.SDF", false, false},
        {"KLNE3B_.BAK", false, false},
        {".KLNE3B_.SDF.a1b2c3.kwanto-tmp", true, false},
        {"KLNE3C_-2027-01-05_04-30-00.SDF", false, false},
        {"KLNE3B_-2027-01-05_04-30.SDF", false, false},
        {"KLNE3B_-2027-01-05_04-30-00.SDF.txt", false, false},
        {"KLNE3B_-2027-01-05_04-30-00-.SDF", false, false},
        {".KLNE3B_-2027-01-05_04-30-00.SDF", true, false},
        {"KLNE3B_-2027-01-05_04-30-00.rescue", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rescue, isRescueName(c.name, "KLNE3B_.SDF", c.hidden));
    }
}

class RescueSearch : public TempDirTest {};

// A rescue newer than the list is found in the rescue folder and beside the
// list; one older than the list, and one that is a link, are not newer
// rescues.
TEST_F(RescueSearch, TheNewestRescueNewerThanTheList) {
    writeFile("KLNE3B_.SDF", "list");
    struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, "KLNE3B_.SDF", times, 0));
    ASSERT_EQ(0, makeFolders(rescueDir().c_str()));
    FoundRescue found;
    EXPECT_FALSE(newerRescue("KLNE3B_.SDF", found));

    const std::string old = rescueDir() + "/KLNE3B_-1970-01-01_00-10-00.SDF";
    writeFile(old, "old");
    struct timespec older[2] = {{500, 0}, {500, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, old.c_str(), older, 0));
    EXPECT_FALSE(newerRescue("KLNE3B_.SDF", found));

    ASSERT_EQ(0, ::symlink(old.c_str(), ".KLNE3B_-2027-01-05_04-30-00.rescue"));
    EXPECT_FALSE(newerRescue("KLNE3B_.SDF", found));

    writeFile(".KLNE3B_-2027-01-05_04-31-00.rescue", "beside");
    writeFile(rescueDir() + "/KLNE3B_-2027-01-05_04-30-00.SDF", "in the folder");
    const std::string beside = ".KLNE3B_-2027-01-05_04-31-00.rescue";
    const std::string inFolder = rescueDir() + "/KLNE3B_-2027-01-05_04-30-00.SDF";
    const struct {
        std::time_t beside, inFolder;
        std::string found;
    } cases[] = {
        {5000, 3000, dir + "/" + beside},
        {2000, 3000, inFolder},
        {900, 3000, inFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        struct timespec b[2] = {{c.beside, 0}, {c.beside, 0}};
        struct timespec f[2] = {{c.inFolder, 0}, {c.inFolder, 0}};
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, beside.c_str(), b, 0));
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, inFolder.c_str(), f, 0));
        ASSERT_TRUE(newerRescue("klne3b_.sdf", found));
        EXPECT_EQ(c.found, std::string(found.path.view()));
    }
}

} // namespace
