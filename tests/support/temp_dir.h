#pragma once
// File tests run in a fresh temporary directory that is also the current
// directory; drive C: is its subdirectory "drive", and the state folder of
// rescue files is a temporary folder of its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fixtures.h"

class TempDirTest : public ScreenTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string dir;   // the temporary directory, absolute
    std::string drive; // dir + "/drive"
    // XDG_STATE_HOME: the rescue folder is rescueDir.
    std::string stateHome;
    std::string rescueDir() const { return stateHome + "/kwanto/rescue"; }

  private:
    std::string oldCwd;
    std::string oldDrive;
    bool hadDrive = false;
    std::string oldState;
    bool hadState = false;
};

// While it lives, no file of the process grows beyond `bytes`: a write past
// that fails with EFBIG (SIGXFSZ ignored), as on a full disk. The limit and
// the signal's handling before it come back at its end.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit is in force (setrlimit took it).
    bool active() const { return set; }

  private:
    struct rlimit before = {};
    struct sigaction signalBefore = {};
    bool set = false;
};

// Whole files as bytes.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> dirEntries(const std::string& path);
