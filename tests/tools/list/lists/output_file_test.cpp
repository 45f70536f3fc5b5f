#include "tools/list/lists/output_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    ::closedir(d);
    return names;
}

using OutputFile = TempDirTest;

TEST_F(OutputFile, TheTemporaryFileIsInTheOutputsFolderAndGoesAtItsEnd) {
    ASSERT_EQ(0, ::mkdir("out", 0755));
    std::string path;
    {
        OutputTemp temp(dir + "/out/klas.xlsx");
        ASSERT_TRUE(temp.made());
        path = temp.path();
        EXPECT_EQ(0u, path.find(dir + "/out/.klas.xlsx."));
        EXPECT_EQ(0, ::access(path.c_str(), F_OK));
    }
    EXPECT_TRUE(entries(dir + "/out").empty());
    OutputTemp nowhere(dir + "/missing/klas.xlsx");
    EXPECT_FALSE(nowhere.made());
    EXPECT_EQ(ENOENT, nowhere.error());
}

// A stop while the output is made removes the temporary file, and the
// signal ends the command as it would have.
TEST_F(OutputFile, AStopSignalRemovesTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputTemp temp(dir + "/klas.xlsx");
            if (!temp.made() || ::access(temp.path().c_str(), F_OK) != 0)
                ::_exit(3);
            ::raise(signal);
            ::_exit(4); // not reached
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(signal, WTERMSIG(status));
        EXPECT_EQ((std::vector<std::string>{"drive"}), entries(dir));
    }
}

TEST_F(OutputFile, AnOutputIsWrittenWhole) {
    writeFile("klas.csv", "oud");
    EXPECT_EQ("", writeOutputFile(dir + "/klas.csv", "nieuw"));
    EXPECT_EQ("nieuw", readFile("klas.csv"));
    EXPECT_NE("", writeOutputFile(dir + "/missing/klas.csv", "nieuw"));
    EXPECT_EQ((std::vector<std::string>{"drive", "klas.csv"}), [&] {
        auto e = entries(dir);
        std::sort(e.begin(), e.end());
        return e;
    }());
}

} // namespace
