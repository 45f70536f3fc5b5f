#include "tools/list/lists/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

// A library that opens the file again by its name finds it in a folder of
// its own, 0700, in the temporary folder: never in the output's folder, where
// others might put a link in its place.
TEST_F(OutputFile, TheTemporaryFileIsInAPrivateFolderAndGoesWithIt) {
    ASSERT_EQ(0, ::mkdir("out", 0775));
    ASSERT_EQ(0, ::mkdir("tmp", 0700));
    ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    std::string path, folder;
    {
        OutputTemp temp(dir + "/out/klas.xlsx");
        ASSERT_TRUE(temp.made());
        path = temp.path();
        folder = path.substr(0, path.rfind('/'));
        EXPECT_EQ(0u, path.find(dir + "/tmp/kwanto-list."));
        EXPECT_EQ("/klas.xlsx", path.substr(folder.size()));
        struct stat st;
        ASSERT_EQ(0, ::lstat(folder.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(0700u, st.st_mode & 07777);
        EXPECT_EQ(::geteuid(), st.st_uid);
        EXPECT_TRUE(entries(dir + "/out").empty());
    }
    EXPECT_TRUE(entries(dir + "/tmp").empty());
    // A temporary folder that others may write without the sticky bit is
    // passed over for /tmp.
    ASSERT_EQ(0, ::chmod("tmp", 0777));
    {
        OutputTemp temp(dir + "/out/klas.xlsx");
        ASSERT_TRUE(temp.made());
        EXPECT_EQ(0u, temp.path().find("/tmp/kwanto-list.")) << temp.path();
    }
    ::unsetenv("TMPDIR");
}

// A stop while the output is made removes the temporary file and its
// folder, and the signal ends the command as it would have.
TEST_F(OutputFile, AStopSignalRemovesTheTemporaryFile) {
    ASSERT_EQ(0, ::mkdir("tmp", 0700));
    ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputTemp temp(dir + "/klas.xlsx");
            if (!temp.made())
                ::_exit(3);
            int fd = ::open(temp.path().c_str(), O_WRONLY | O_CREAT, 0600);
            if (fd < 0)
                ::_exit(5);
            ::close(fd);
            ::raise(signal);
            ::_exit(4); // not reached
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(signal, WTERMSIG(status));
        EXPECT_TRUE(entries(dir + "/tmp").empty());
    }
    ::unsetenv("TMPDIR");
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

// An output that is no file gets the bytes in place; nothing is renamed over
// it. A link is written at what it leads to, and stays a link; one that leads
// nowhere makes nothing.
TEST_F(OutputFile, NoFileIsWrittenInPlaceAndALinkAtItsTarget) {
    // As root, who could rename over it, a null device of the test's own
    // rather than the machine's.
    std::string null = "/dev/null";
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::mknod("null", S_IFCHR | 0666, makedev(1, 3)));
        null = dir + "/null";
    }
    EXPECT_EQ("", writeOutputFile(null, "weg"));
    struct stat st;
    ASSERT_EQ(0, ::lstat(null.c_str(), &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    if (::geteuid() == 0)
        ::unlink("null");

    ASSERT_EQ(0, ::mkfifo("pipe", 0600));
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        int in = ::open("pipe", O_RDONLY);
        char buffer[64];
        ssize_t n = in < 0 ? -1 : ::read(in, buffer, sizeof buffer);
        if (n > 0 && ::write(ends[1], buffer, static_cast<std::size_t>(n)) != n)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(ends[1]);
    EXPECT_EQ("", writeOutputFile(dir + "/pipe", "door de pijp"));
    char got[64] = {};
    ssize_t n = ::read(ends[0], got, sizeof got - 1);
    ::close(ends[0]);
    ::waitpid(reader, nullptr, 0);
    EXPECT_EQ("door de pijp", std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0));
    ASSERT_EQ(0, ::lstat("pipe", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    ASSERT_EQ(0, ::mkdir("real", 0755));
    writeFile("real/klas.csv", "oud");
    ASSERT_EQ(0, ::symlink("real/klas.csv", "link.csv"));
    EXPECT_EQ("", writeOutputFile(dir + "/link.csv", "nieuw"));
    ASSERT_EQ(0, ::lstat("link.csv", &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("nieuw", readFile("real/klas.csv"));

    ASSERT_EQ(0, ::symlink("real/nergens.csv", "nowhere.csv"));
    EXPECT_NE("", writeOutputFile(dir + "/nowhere.csv", "nieuw"));
    EXPECT_NE(0, ::access("real/nergens.csv", F_OK));
    EXPECT_EQ((std::vector<std::string>{"klas.csv"}), entries(dir + "/real"));
}

} // namespace
