/*
 * Gives each file test its own directories and puts the process back afterwards: current
 * directory, environment and injected faults. SetUp() saves each old value before it changes it,
 * because TearDown() restores from those members. FileSizeLimit does the same for the size limit
 * and its signal within one scope.
 */
#include "support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/host_calls.h"

void TempDirTest::SetUp() {
    ScreenTest::SetUp();
    hostFaults::reset();
    // mkdtemp writes the name it chose over the X's, so this must be a writable array.
    char pattern[] = "/tmp/kwanto-test-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir = pattern;
    drive = dir + "/drive";
    ASSERT_EQ(0, mkdir(drive.c_str(), 0755));
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    oldCwd = cwd;
    ASSERT_EQ(0, chdir(dir.c_str()));
    const char* d = std::getenv("KWANTO_DRIVE_C");
    // The flag keeps a variable that was unset apart from one that was set but empty.
    hadDrive = d != nullptr;
    if (hadDrive)
        oldDrive = d;
    setenv("KWANTO_DRIVE_C", drive.c_str(), 1);
    // Rescue files go to a folder of the test's own, outside `dir`.
    char statePattern[] = "/tmp/kwanto-state-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(statePattern));
    stateHome = statePattern;
    const char* s = std::getenv("XDG_STATE_HOME");
    hadState = s != nullptr;
    if (hadState)
        oldState = s;
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
}

void TempDirTest::TearDown() {
    hostFaults::reset();
    // The process has to leave `dir` before the directory is removed.
    if (chdir(oldCwd.c_str()) != 0)
        ADD_FAILURE() << "cannot go back to " << oldCwd;
    if (hadDrive)
        setenv("KWANTO_DRIVE_C", oldDrive.c_str(), 1);
    else
        unsetenv("KWANTO_DRIVE_C");
    if (hadState)
        setenv("XDG_STATE_HOME", oldState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    std::error_code ec;
    std::filesystem::remove_all(stateHome, ec);
    // A test may have taken rights off `dir`; without the owner's rights its entries could not be
    // removed. The error code keeps these calls from throwing on file errors.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<no file " + path + ">";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> dirEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    if (d == nullptr)
        return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &signalBefore);
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return;
    struct rlimit small = before;
    // Only the soft limit goes down; with the hard limit kept, the destructor can raise it again
    // without privileges.
    small.rlim_cur = bytes;
    set = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (set)
        setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &signalBefore, nullptr);
}
