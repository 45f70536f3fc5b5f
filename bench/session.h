#pragma once
// A whole session through the scripted host, in-process, and the cells of the
// 40x8 screen that a key step changes.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct SessionRun {
    bool ok = false;
    std::string problem; // why the run does not count, when !ok
    std::size_t keys = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

// One session over a freshly written largest list in the scratch directory:
// every key of sessionKeys() through the program from its start to its exit,
// then checked: exit code 0, every key taken, the grades the session left
// saved in the file, the report written. With `callgrind`, only the session
// itself is counted when the run is under valgrind's callgrind.
SessionRun runSession(bool callgrind);

struct StepCells {
    std::string label;
    std::size_t keys = 0;
    std::size_t changed = 0; // cells of the 40x8 screen that differ
    bool cursorMoved = false;
};

// Runs the program in-process on the terminal list with the steps' keys
// (terminal bytes) and compares the screen shown before each step's first key
// with the one shown after its last key.
std::vector<StepCells> stepCells(const std::vector<std::pair<std::string, std::string>>& steps);

} // namespace bench
