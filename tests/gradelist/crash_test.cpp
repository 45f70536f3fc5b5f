// A save killed at any moment: the list file holds the previous or the new
// list whole, its .BAK the list's version or the one before, and what the
// killed save left behind is never read as a list and is gone after the next
// save.
//
// A child process saves the largest list again and again, each version with
// other texts and grades, and is killed by SIGKILL: at every host call of a
// save in turn, and at random moments. After every kill the parent loads the
// file and compares it with the versions the child was between.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "files/host_calls.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "support/largest_list.h"
#include "support/temp_dir.h"

namespace {

class KilledSave : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const char* s = std::getenv("KWANTO_CRASH_SEED");
        seed = s != nullptr ? std::strtoull(s, nullptr, 10) : 20231114u;
        std::cout << "[ seed     ] KWANTO_CRASH_SEED=" << seed << "\n";
    }

    // Saves version v as the program's save does; true when it succeeded.
    bool saveVersion(std::uint32_t v) {
        fillLargestList(seed, v);
        return writeGradeListFile(largestListFile, "14/11/23") == 0;
    }

    // Reads the list file as the program's load does. The version it holds
    // when it is one of the versions whole, else -1 and the reason in `why`.
    long loadedVersion(std::string& why, const char* file = largestListFile) {
        resetGradeList();
        ListRead read = readGradeListFile(file);
        if (read.error != 0) {
            why = "the read ended with error " + std::to_string(read.error);
            return -1;
        }
        long v = versionOfList();
        if (v < 0) {
            why = "the list names no version";
            return -1;
        }
        why = differenceFromLargestList(seed, static_cast<std::uint32_t>(v));
        return why.empty() ? v : -1;
    }

    // The .BAK holds the version in the list file or the one before it.
    void expectBackupOf(long listVersion) {
        std::string why;
        long b = loadedVersion(why, backupFile.c_str());
        ASSERT_GE(b, 0) << "the .BAK: " << why;
        EXPECT_TRUE(b == listVersion || b + 1 == listVersion)
            << "the .BAK holds version " << b << ", the list " << listVersion;
    }

    // What the directory holds besides the list file, its .BAK and drive C:.
    std::set<std::string> leftovers() {
        std::set<std::string> rest;
        for (const std::string& e : dirEntries(dir))
            if (e != largestListFile && e != backupFile && e != "drive")
                rest.insert(e);
        return rest;
    }

    const std::string backupFile =
        std::string(largestListFile).substr(0, std::string(largestListFile).rfind('.')) + ".BAK";

    // A leftover must be hidden, so no list choice can ever name it: the new
    // text of the list or of its .BAK.
    void expectHidden(const std::set<std::string>& rest) {
        const std::string list = std::string(".") + largestListFile + ".";
        const std::string backup = "." + backupFile + ".";
        for (const std::string& e : rest)
            EXPECT_TRUE(e.rfind(list, 0) == 0 || e.rfind(backup, 0) == 0)
                << "an unexpected file " << e << " was left";
    }

    std::uint64_t seed = 0;
};

// The child's work: saves versions first, first + 1, ... and reports each
// finished save on `out`, until it is killed.
[[noreturn]] void saveForever(int out, std::uint32_t first,
                              const std::function<bool(std::uint32_t)>& save) {
    for (std::uint32_t v = first;; ++v) {
        if (!save(v))
            _exit(2);
        if (write(out, &v, sizeof v) != static_cast<ssize_t>(sizeof v))
            _exit(3);
    }
}

std::string howItEnded(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

} // namespace

TEST_F(KilledSave, AtEveryCallOfASave) {
    ASSERT_TRUE(saveVersion(0));
    hostFaults::reset();
    ASSERT_TRUE(saveVersion(1));
    const unsigned total = hostFaults::calls();
    const unsigned renameAt = hostFaults::lastCallNamed("rename");
    ASSERT_GT(renameAt, 0u);

    std::uint32_t onFile = 1;
    for (unsigned k = 1; k <= total; ++k) {
        SCOPED_TRACE("killed before call " + std::to_string(k) + " " + hostFaults::callName(k));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            hostFaults::reset();
            hostFaults::killAt(k);
            saveVersion(onFile + 1);
            _exit(4); // the kill did not come
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << howItEnded(status);

        std::string why;
        long v = loadedVersion(why);
        ASSERT_GE(v, 0) << why;
        // Up to the rename the old list stands; from there on the new one.
        EXPECT_EQ(k <= renameAt ? onFile : onFile + 1, static_cast<std::uint32_t>(v));
        expectHidden(leftovers());
        expectBackupOf(v);

        onFile = static_cast<std::uint32_t>(v) + 1;
        ASSERT_TRUE(saveVersion(onFile));
        EXPECT_TRUE(leftovers().empty()) << "the next save left " << *leftovers().begin();
        ASSERT_EQ(static_cast<long>(onFile), loadedVersion(why)) << why;
    }
}

TEST_F(KilledSave, AtRandomMoments) {
    constexpr int kills = 1000;
    std::mt19937_64 random(seed);
    auto save = [this](std::uint32_t v) { return saveVersion(v); };

    // The kills fall within the first few saves of a child: the window is a
    // few times what one save takes here.
    ASSERT_TRUE(saveVersion(0));
    auto start = std::chrono::steady_clock::now();
    for (std::uint32_t v = 1; v <= 5; ++v)
        ASSERT_TRUE(saveVersion(v));
    auto perSave = (std::chrono::steady_clock::now() - start) / 5;
    auto window = std::chrono::duration_cast<std::chrono::microseconds>(perSave * 3).count() + 1;

    std::uint32_t onFile = 5;
    std::set<std::string> before; // left by the kills before
    int saves = 0, killedMidway = 0, leftBehind = 0;
    for (int i = 1; i <= kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        int fds[2];
        ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(fds[1], onFile + 1, save);
        }
        close(fds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, window)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << howItEnded(status);

        std::uint32_t lastDone = onFile, v = 0;
        int done = 0;
        while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            lastDone = v;
            ++done;
        }
        close(fds[0]);
        saves += done;

        std::string why;
        long found = loadedVersion(why);
        ASSERT_GE(found, 0) << why;
        // The last save the child reported, or the one it was making.
        ASSERT_TRUE(found == lastDone || found == lastDone + 1)
            << "the file holds version " << found << ", the child had saved " << lastDone;
        expectBackupOf(found);
        if (found == lastDone + 1)
            ++killedMidway; // after its rename, before its report

        // A save removes what earlier kills left, so at most the new text of
        // the save that was killed can be there beside them.
        std::set<std::string> now = leftovers();
        expectHidden(now);
        EXPECT_LE(now.size(), (done > 0 ? 0 : before.size()) + 1) << "new texts pile up";
        if (!now.empty())
            ++leftBehind;
        before = now;
        onFile = static_cast<std::uint32_t>(found);
    }
    ASSERT_TRUE(saveVersion(onFile + 1));
    EXPECT_TRUE(leftovers().empty());
    std::string why;
    EXPECT_EQ(static_cast<long>(onFile + 1), loadedVersion(why)) << why;
    std::cout << "[ kills    ] " << kills << " kills, " << saves << " saves finished, "
              << leftBehind << " kills left a new text behind, " << killedMidway
              << " came after a rename\n";
}
