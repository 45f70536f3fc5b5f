// A whole new version of a file by host path, as the companion commands write
// their outputs and settings.

#include "files/save/file_replacement.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/host_calls.h"
#include "support/temp_dir.h"

namespace {

class FileReplacement : public TempDirTest {};

TEST_F(FileReplacement, TheNewVersionTakesTheOldOnesPlaceAndMode) {
    writeFile("out.csv", "old");
    ASSERT_EQ(0, chmod("out.csv", 0640));
    // What a killed run left: removed, as no living program writes it.
    writeFile(".out.csv.AbC123.kwanto-tmp", "left behind");
    struct stat before;
    ASSERT_EQ(0, stat("out.csv", &before));

    ReplaceResult r = replaceWholeFile("out.csv", "new text", 0600);
    EXPECT_EQ(ReplaceStep::none, r.failed);
    EXPECT_EQ("new text", readFile("out.csv"));
    struct stat after;
    ASSERT_EQ(0, stat("out.csv", &after));
    EXPECT_EQ(0640u, after.st_mode & 07777);  // the old file's, not newMode
    EXPECT_NE(before.st_ino, after.st_ino);    // a new file, renamed into place
    EXPECT_EQ((std::vector<std::string>{"drive", "out.csv"}), dirEntries(dir));
}

TEST_F(FileReplacement, ANewFileGetsTheModeAskedFor) {
    ASSERT_EQ(0, mkdir("sub", 0755));
    ReplaceResult r = replaceWholeFile((dir + "/sub/new.txt").c_str(), "text", 0604);
    EXPECT_EQ(ReplaceStep::none, r.failed);
    EXPECT_EQ("text", readFile("sub/new.txt"));
    struct stat st;
    ASSERT_EQ(0, stat("sub/new.txt", &st));
    EXPECT_EQ(0604u, st.st_mode & 07777);
}

// Every call that fails before the rename keeps the old file as it was and
// leaves nothing beside it; each names its step and its errno.
TEST_F(FileReplacement, EachFailingCallKeepsTheOldFile) {
    writeFile("out.csv", "old");
    hostFaults::reset();
    ASSERT_EQ(ReplaceStep::none, replaceWholeFile("out.csv", "new", 0644).failed);
    const unsigned renameAt = hostFaults::lastCallNamed("rename");
    ASSERT_GT(renameAt, 0u);
    for (unsigned k = 1; k <= renameAt; ++k) {
        writeFile("out.csv", "old");
        hostFaults::reset();
        hostFaults::failCall(k, EIO);
        ReplaceResult r = replaceWholeFile("out.csv", "new", 0644);
        std::string call = hostFaults::callName(k);
        SCOPED_TRACE("call " + std::to_string(k) + " " + call);
        // The mark that keeps other programs' clean-ups off the new file
        // cannot be held: the file is used all the same.
        if (call == "lock") {
            EXPECT_EQ(ReplaceStep::none, r.failed);
            continue;
        }
        ReplaceStep step = call == "open"     ? ReplaceStep::hiddenFile
                           : call == "rename" ? ReplaceStep::rename
                                              : ReplaceStep::write;
        EXPECT_EQ(step, r.failed);
        EXPECT_EQ(EIO, r.err);
        EXPECT_EQ("old", readFile("out.csv"));
        EXPECT_EQ((std::vector<std::string>{"drive", "out.csv"}), dirEntries(dir));
    }
}

TEST_F(FileReplacement, AFileSizeLimitIsAFailedWrite) {
    writeFile("out.csv", "old");
    FileSizeLimit limit(2);
    ASSERT_TRUE(limit.active());
    ReplaceResult r = replaceWholeFile("out.csv", "longer than the limit", 0644);
    EXPECT_EQ(ReplaceStep::write, r.failed);
    EXPECT_EQ(EFBIG, r.err);
    EXPECT_EQ("old", readFile("out.csv"));
    EXPECT_EQ((std::vector<std::string>{"drive", "out.csv"}), dirEntries(dir));
}

// Someone who may write the folder swaps the hidden file for another just
// before the rename (a link to another of the user's files, or a file of
// their own): the replacement fails as such, and the other file keeps every
// byte. Swapped before the look at the hidden file's name, the rename is not
// made at all.
std::string swappedTemp;
void swapHiddenFile() {
    DIR* d = ::opendir(".");
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.rfind(".out.csv.", 0) == 0) {
            swappedTemp = name;
            ::rename(name.c_str(), "taken-away");
            ::symlink("victim.txt", name.c_str());
        }
    }
    ::closedir(d);
}

TEST_F(FileReplacement, AHiddenFileSwappedBeforeTheRenameIsAFailure) {
    writeFile("victim.txt", "the user's own notes");
    writeFile("out.csv", "old");
    hostFaults::reset();
    ASSERT_EQ(ReplaceStep::none, replaceWholeFile("out.csv", "new", 0644).failed);
    const unsigned renameAt = hostFaults::lastCallNamed("rename");
    ASSERT_GT(renameAt, 0u);
    writeFile("out.csv", "old");
    hostFaults::reset();
    hostFaults::runBefore(renameAt, swapHiddenFile);
    ReplaceResult r = replaceWholeFile("out.csv", "new", 0644);
    hostFaults::reset();
    ASSERT_NE("", swappedTemp);
    EXPECT_EQ(ReplaceStep::nameChanged, r.failed);
    EXPECT_EQ(EBUSY, r.err);
    EXPECT_EQ("the user's own notes", readFile("victim.txt"));
    // The swap made the output a link: nothing is reported as written.
    struct stat st;
    ASSERT_EQ(0, lstat("out.csv", &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Swapped before the name is looked at: no rename at all.
    ::unlink("out.csv");
    ::unlink("taken-away");
    writeFile("out.csv", "old");
    hostFaults::reset();
    ASSERT_EQ(ReplaceStep::none, replaceWholeFile("out.csv", "new", 0644).failed);
    // The sync of the hidden file, the first of the replacement's syncs.
    unsigned closeAt = 0;
    for (unsigned k = 1; k <= hostFaults::calls() && closeAt == 0; ++k)
        if (std::string(hostFaults::callName(k)) == "fsync")
            closeAt = k;
    ASSERT_GT(closeAt, 0u);
    writeFile("out.csv", "old");
    hostFaults::reset();
    hostFaults::runBefore(closeAt, swapHiddenFile);
    r = replaceWholeFile("out.csv", "new", 0644);
    hostFaults::reset();
    EXPECT_EQ(ReplaceStep::nameChanged, r.failed);
    EXPECT_EQ("old", readFile("out.csv"));
    EXPECT_EQ("the user's own notes", readFile("victim.txt"));
}

} // namespace
