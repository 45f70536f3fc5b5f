// Loads of the largest list with host calls failing in turn: every read of
// the file, its open, its status and its lock. A failure ends on the load's error
// screen with the host's error number, changes no file, and Enter leads back
// to the list choice. An interrupted call is carried on and the list loads.

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/flow.h"
#include "app/list_save.h"
#include "console/ui_state.h"
#include "files/host_calls.h"
#include "gradelist/gradelist.h"
#include "support/largest_list.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"

namespace {

// The banner, then subject NE and class 3B: the list file KLNE3B_.SDF.
constexpr std::string_view chooseTheList = "{Enter}NE{Enter}3B{Enter}";

std::string rightAligned(unsigned number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%3u", number);
    return digits;
}

bool isErrorScreen(const std::string& screen) {
    return textAt(screen, 1, 1, 18) == "FOUT BIJ INLEZEN  ";
}

// A screen of the run shows the summary of a good load.
bool summaryShown() {
    for (const std::string& screen : script::screens())
        if (textAt(screen, 1, 1, 13) == "INGELEZEN: NE")
            return true;
    return false;
}

class LoadFaults : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fillLargestList(11, 1);
        ui.modified = true;
        script::start("");
        ASSERT_EQ("returned", runScripted(saveGradeList));
        ASSERT_EQ(0, ui.errorCode);
        listText = readFile(largestListFile);
        entries = dirEntries(dir);
    }

    // Runs the program from its start with the keys.
    std::string run(std::string_view keys) {
        script::start(keys);
        return runScripted([] { runProgram(); });
    }

    std::string listText;
    std::vector<std::string> entries;
};

} // namespace

TEST_F(LoadFaults, AFailingCallEndsOnTheErrorScreenAndLeadsBackToTheListChoice) {
    hostFaults::reset();
    ASSERT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
    std::vector<std::string> calls;
    for (unsigned k = 1; k <= hostFaults::calls(); ++k)
        calls.push_back(hostFaults::callName(k));
    ASSERT_TRUE(summaryShown()) << "no good load";
    std::size_t reads = 0;
    for (const std::string& c : calls)
        reads += c == "read";
    // The list in one piece, and the read that finds its end.
    ASSERT_EQ(reads, 2u);

    const struct {
        std::string_view call;
        int err;
        std::uint8_t dos;
    } faults[] = {{"open", EMFILE, 4}, {"open", ELOOP, 3},       {"fstat", EIO, 30},
                  {"lock", EIO, 30},   {"lock", EAGAIN, 32},    {"lock", EACCES, 32},
                  {"read", EIO, 30},   {"read", ENOMEM, 8},     {"read", EISDIR, 5}};
    unsigned injected = 0;
    for (const auto& f : faults) {
        for (std::size_t k = 1; k <= calls.size(); ++k) {
            if (calls[k - 1] != f.call)
                continue;
            SCOPED_TRACE("call " + std::to_string(k) + " " + calls[k - 1] + " fails with errno " +
                         std::to_string(f.err));
            hostFaults::reset();
            hostFaults::failCall(static_cast<unsigned>(k), f.err);
            ++injected;
            EXPECT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
            const auto& shown = script::screens();
            ASSERT_GE(shown.size(), 3u);
            const std::string& failed = shown[shown.size() - 2];
            ASSERT_TRUE(isErrorScreen(failed)) << failed;
            EXPECT_EQ("FOUT NUMMER " + rightAligned(f.dos), textAt(failed, 1, 3, 15));
            EXPECT_EQ("Kiezen cijferlijst:", textAt(shown.back(), 1, 1, 19)) << shown.back();
            EXPECT_TRUE(readFile(largestListFile) == listText) << "the list file was changed";
            EXPECT_EQ(entries, dirEntries(dir));
        }
    }
    std::cout << "[ faults   ] " << injected << " failing calls of a load\n";
}

TEST_F(LoadFaults, AnInterruptedCallIsCarriedOn) {
    hostFaults::reset();
    ASSERT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
    const unsigned total = hostFaults::calls();
    for (unsigned k = 1; k <= total; ++k) {
        SCOPED_TRACE("call " + std::to_string(k) + " " + hostFaults::callName(k));
        hostFaults::reset();
        hostFaults::failCall(k, EINTR);
        EXPECT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
        EXPECT_TRUE(summaryShown()) << lastScreen();
        EXPECT_EQ("", differenceFromLargestList(11, 1));
    }
    std::cout << "[ faults   ] " << total << " interrupted calls of a load\n";
}

// A file system that keeps no locks: the list opens as it did before there
// were locks, and a list that may only be read is opened for reading.
TEST_F(LoadFaults, WithoutLocksOrTheRightToWriteTheListStillLoads) {
    hostFaults::reset();
    ASSERT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
    const unsigned lockAt = hostFaults::lastCallNamed("lock");
    ASSERT_GT(lockAt, 0u);
    for (int err : {ENOLCK, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE("the lock fails with errno " + std::to_string(err));
        hostFaults::reset();
        hostFaults::failCall(lockAt, err);
        EXPECT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
        EXPECT_TRUE(summaryShown()) << lastScreen();
    }
    hostFaults::reset();
    hostFaults::failCall(1, EACCES); // the open for reading and writing
    EXPECT_EQ("ended", run(std::string(chooseTheList) + "{Enter}"));
    EXPECT_TRUE(summaryShown()) << lastScreen();
    EXPECT_EQ("open", std::string(hostFaults::callName(2))) << "no second open, for reading";
    EXPECT_EQ("", differenceFromLargestList(11, 1));
}
