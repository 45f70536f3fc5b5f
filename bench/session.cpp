/*
 * Runs the whole program inside the benchmark's process on scripted keys, either to time one
 * session and check what it left, or to count the screen cells each step changes. Both entry
 * points enter the scratch directory, write a fresh list, reset the machine, start a script and
 * let an exception from the script end the run. The current directory, the script and the global
 * list are shared by the process, so runs must follow one another.
 */
#include "session.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "app/flow.h"
#include "app/list_load.h"
#include "bench_list.h"
#include "bench_main.h"
#include "platform/bios.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"
#include "support/scripted_host.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The old directory is saved before the constructor's body changes it, and restored on every way
// out, early returns included.
struct InDirectory {
    fs::path back;
    explicit InDirectory(const fs::path& dir) : back(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(back); }
};

// Runs the program until the script ends it; the exit code, or -1 when the
// keys ran out, -2 when it was stopped.
int runToEnd() {
    try {
        runProgram();
    } catch (const script::Exited& e) {
        return e.code;
    } catch (const script::Ended&) {
        return -1;
    } catch (const script::Stopped&) {
        return -2;
    }
}

// The cells of a recorded screen: one UTF-8 character each.
std::vector<std::string> cellsOf(const std::string& screen) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < screen.size();) {
        if (screen[i] == '\n') {
            ++i;
            continue;
        }
        // Continuation bytes (10xxxxxx) join the byte before them: C3 A9 makes one cell of two
        // bytes. The size test stops at a character cut off by the end.
        std::size_t n = 1;
        while (i + n < screen.size() && (static_cast<unsigned char>(screen[i + n]) & 0xC0) == 0x80)
            ++n;
        cells.push_back(screen.substr(i, n));
        i += n;
    }
    return cells;
}

} // namespace

SessionRun runSession(bool callgrind) {
    SessionRun run;
    InDirectory in(scratchDir());
    // A report left by an earlier run must not pass for this one's.
    fs::remove(reportName);
    if (!writeLargestList(fileName)) {
        run.problem = "the largest list could not be written";
        return run;
    }
    resetMachine();
    script::start(scriptFromTerminalKeys(sessionKeys()));
    run.keys = script::keysLeft();

    auto wall = std::chrono::steady_clock::now();
    double cpu = cpuNow();
    // The macro flips collection on or off, so the calls must stay paired around the session, and
    // valgrind must start with collection off.
    if (callgrind)
        CALLGRIND_TOGGLE_COLLECT;
    int code = runToEnd();
    if (callgrind)
        CALLGRIND_TOGGLE_COLLECT;
    run.cpuSeconds = cpuNow() - cpu;
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();

    // This also catches -1 and -2 from runToEnd.
    if (code != 0) {
        run.problem = "the session did not end at the closing screen (" + std::to_string(code) +
                      "), " + std::to_string(script::keysLeft()) + " keys left";
        return run;
    }
    if (script::keysLeft() != 0) {
        run.problem = "the program ended with keys left";
        return run;
    }
    std::error_code err;
    if (fs::file_size(reportName, err) < 1000) {
        run.problem = "no report was written";
        return run;
    }
    // What the session typed must be in the saved file.
    gradeList.fileName = fileName;
    // A new script replaces the finished one, so that a key wait during the load finds an Enter.
    script::start("{Enter}");
    loadGradeList();
    if (ui.errorCode != 0) {
        run.problem = "the saved list does not load";
        return run;
    }
    for (std::uint8_t s = 1; s <= maxStudents; ++s)
        for (std::uint8_t w = 1; w <= maxWorks; ++w)
            if (grade(s, w) != gradeAfterSession(s, w)) {
                run.problem = "the saved list does not hold the typed grades";
                return run;
            }
    run.ok = true;
    return run;
}

std::vector<StepCells> stepCells(const std::vector<std::pair<std::string, std::string>>& steps) {
    std::vector<StepCells> result;
    InDirectory in(scratchDir());
    if (!writeLargestList(terminalFileName, true))
        return result;
    resetMachine();
    // Keys before each step, which is also the index of the screen shown at that point: steps of 2
    // and 3 keys give 0, 2, 5, and the second step compares screens 2 and 5.
    std::vector<std::size_t> starts;
    std::string keys;
    for (const auto& [label, bytes] : steps) {
        starts.push_back(script::parseKeys(keys).size());
        keys += scriptFromTerminalKeys(bytes);
    }
    starts.push_back(script::parseKeys(keys).size());
    script::start(keys);
    runToEnd();
    const auto& screens = script::screens();
    const auto& cursors = script::cursors();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        StepCells step;
        step.label = steps[i].first;
        step.keys = starts[i + 1] - starts[i];
        // The program ended before this step was complete; later steps cannot be complete either,
        // so the result is shorter than `steps`.
        if (starts[i + 1] >= screens.size())
            break;
        std::vector<std::string> before = cellsOf(screens[starts[i]]);
        std::vector<std::string> after = cellsOf(screens[starts[i + 1]]);
        for (std::size_t c = 0; c < before.size() && c < after.size(); ++c)
            if (before[c] != after[c])
                ++step.changed;
        const auto& a = cursors[starts[i]];
        const auto& b = cursors[starts[i + 1]];
        // Only the end points count: a cursor that moves away and returns has not moved.
        step.cursorMoved = a.column != b.column || a.row != b.row;
        result.push_back(step);
    }
    return result;
}

} // namespace bench
