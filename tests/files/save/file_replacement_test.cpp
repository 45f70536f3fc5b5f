// A whole new version of a file by host path, as the companion commands write
// their outputs and settings.

#include "files/save/file_replacement.h"

#include <gtest/gtest.h>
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

} // namespace
