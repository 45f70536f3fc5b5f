/*
 * Checks how a path chosen for output is recognised as a file that must be kept: a grade list, its
 * previous version or the settings file. keptFileByName judges the name alone, while keptFileAt
 * also follows links and compares with the files given to rememberKeptFile. Those remembered names
 * are shared by the whole process and stay until an empty name clears them.
 */
#include "files/output_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

class OutputGuardTest : public TempDirTest {};

TEST(OutputGuardNames, KeptFilesByNameWhateverTheCase) {
    // Folders before the name do not count, but the rest must fit as a whole: "XKL.SDF" starts
    // wrongly and "KLNE3B_.SDF.txt" ends wrongly. "Kl.Sdf" shows that nothing is needed between KL
    // and the extension.
    const struct {
        const char* name;
        KeptFile kind;
    } cases[] = {
        {"KLNE3B_.SDF", KeptFile::gradeList},
        {"kl_____.sdf", KeptFile::gradeList},
        {"Kl.Sdf", KeptFile::gradeList},
        {"/some/dir/KLWI4A_.SDF", KeptFile::gradeList},
        {"KLNE3B_.BAK", KeptFile::previousVersion},
        {"kl_____.bak", KeptFile::previousVersion},
        {"PERMDATA.DAT", KeptFile::settingsFile},
        {"/drive/system/permdata.dat", KeptFile::settingsFile},
        {"LIJST.TXT", KeptFile::none},
        {"KLAS.TXT", KeptFile::none},
        {"XKL.SDF", KeptFile::none},
        {"KLNE3B_.SDF.txt", KeptFile::none},
        {"MYPERMDATA.DAT", KeptFile::none},
        {"KLSDF", KeptFile::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, keptFileByName(c.name)) << c.name;
    EXPECT_EQ("a grade list", keptFileReason(KeptFile::gradeList));
}

TEST_F(OutputGuardTest, LinksLeadToTheFileTheyName) {
    writeFile(dir + "/KLNE3B_.SDF", "list");
    writeFile(dir + "/KLNE3B_.BAK", "previous");
    writeFile(dir + "/plain.txt", "text");
    // A hard link has a name of its own and holds no trace of the other, so hard.txt can be
    // recognised only because it is the same file as the list.
    ASSERT_EQ(0, ::link((dir + "/KLNE3B_.SDF").c_str(), (dir + "/hard.txt").c_str()));
    ASSERT_EQ(0, ::link((dir + "/KLNE3B_.BAK").c_str(), (dir + "/hard.bak.txt").c_str()));
    ASSERT_EQ(0, ::link((dir + "/plain.txt").c_str(), (dir + "/plain2.txt").c_str()));
    ASSERT_EQ(0, ::symlink("KLNE3B_.SDF", (dir + "/soft.txt").c_str()));
    ASSERT_EQ(0, ::symlink("KLNEW__.SDF", (dir + "/dangling.txt").c_str()));
    ASSERT_EQ(0, ::symlink("nothing.txt", (dir + "/dangling2.txt").c_str()));
    EXPECT_EQ(KeptFile::gradeList, keptFileAt((dir + "/hard.txt").c_str()));
    EXPECT_EQ(KeptFile::previousVersion, keptFileAt((dir + "/hard.bak.txt").c_str()));
    EXPECT_EQ(KeptFile::gradeList, keptFileAt("soft.txt"));
    // The target does not exist yet, but writing through the link would create it, so the target's
    // name decides.
    EXPECT_EQ(KeptFile::gradeList, keptFileAt("dangling.txt"));
    EXPECT_EQ(KeptFile::none, keptFileAt("dangling2.txt"));
    EXPECT_EQ(KeptFile::none, keptFileAt("plain2.txt"));
    EXPECT_EQ(KeptFile::none, keptFileAt("new.txt"));
}

TEST_F(OutputGuardTest, TheRememberedFilesByIdentity) {
    writeFile(dir + "/list.csv", "list");
    writeFile(dir + "/settings.bin", "settings");
    EXPECT_EQ(KeptFile::none, keptFileAt("list.csv"));
    // The remembered name finds list.csv although its case differs.
    rememberKeptFile(KeptFile::gradeList, "LIST.CSV");
    rememberKeptFile(KeptFile::settingsFile, "settings.bin");
    EXPECT_EQ(KeptFile::gradeList, keptFileAt("list.csv"));
    EXPECT_EQ(KeptFile::gradeList, keptFileAt((dir + "/list.csv").c_str()));
    EXPECT_EQ(KeptFile::settingsFile, keptFileAt("settings.bin"));
    // The names count as they find a file now: another file in the place of
    // the remembered one is that file.
    ASSERT_EQ(0, ::rename("list.csv", "old.csv"));
    writeFile(dir + "/list.csv", "another");
    EXPECT_EQ(KeptFile::none, keptFileAt("old.csv"));
    EXPECT_EQ(KeptFile::gradeList, keptFileAt("list.csv"));
    // An empty name forgets the file of that kind; without this the names would still count in
    // later tests.
    rememberKeptFile(KeptFile::gradeList, "");
    rememberKeptFile(KeptFile::settingsFile, "");
    EXPECT_EQ(KeptFile::none, keptFileAt("list.csv"));
}

} // namespace
