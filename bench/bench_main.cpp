// The in-process benchmarks. Each mode prints figures as lines of words,
// which bench/run_bench.sh gathers into one table.
//
//   kwanto_bench prepare DIR          scratch directory, lists, settings, keys
//   kwanto_bench list [options]       Google Benchmark: list work
//   kwanto_bench session N            N whole sessions through the scripted host
//   kwanto_bench callgrind            one session, counted only under callgrind
//   kwanto_bench cells STEP...        cells changed by each label=keys step
//   kwanto_bench load DIR NAME        the list file DIR/NAME read once by the
//                                     program's reader, as a process of its own
//
// Every mode but prepare works in KWANTO_BENCH_DIR. Exit code 1 when a
// figure could not be measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_list.h"
#include "gradelist/list_file.h"
#include "bench_main.h"
#include "key_escapes.h"
#include "session.h"

namespace bench {

std::filesystem::path scratchDir() {
    const char* dir = std::getenv("KWANTO_BENCH_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::filesystem::path memoryDir() {
    static std::filesystem::path dir = [] {
        std::error_code err;
        if (!std::filesystem::is_directory("/dev/shm", err))
            return std::filesystem::path();
        std::filesystem::path d =
            std::filesystem::path("/dev/shm") / ("kwanto-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d, err);
        return err ? std::filesystem::path() : d;
    }();
    return dir;
}

} // namespace bench

namespace {

// Shows the usual console table on standard error and prints one line per
// run on standard output: "gbench NAME cpu_ns N bytes_per_s N error ...".
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    bool failed = false;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                // A machine without a memory file system only lacks that
                // comparison.
                if (run.error_message.rfind("no memory file system", 0) != 0)
                    failed = true;
                std::printf("gbench %s failed %s\n", run.benchmark_name().c_str(),
                            run.error_message.c_str());
                continue;
            }
            if (run.iterations == 0)
                continue;
            // With repetitions only their median is a figure (under the
            // benchmark's own name).
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median")
                    continue;
                name = run.run_name.str();
            }
            double cpuNs = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            double realNs = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            std::printf("gbench %s cpu_ns %.1f real_ns %.1f", name.c_str(), cpuNs, realNs);
            for (const auto& [counterName, counter] : run.counters) {
                std::printf(" %s %.1f", counterName.c_str(), counter.value);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
};

int listMode(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code err;
    if (!bench::memoryDir().empty())
        std::filesystem::remove_all(bench::memoryDir(), err);
    return reporter.failed ? 1 : 0;
}

int sessionMode(int runs) {
    std::vector<double> cpu, wall;
    std::size_t keys = 0;
    for (int i = 0; i < runs; ++i) {
        bench::SessionRun run = bench::runSession(false);
        if (!run.ok) {
            std::fprintf(stderr, "kwanto_bench: session: %s\n", run.problem.c_str());
            return 1;
        }
        keys = run.keys;
        cpu.push_back(run.cpuSeconds);
        wall.push_back(run.wallSeconds);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    double cpuMedian = cpu[cpu.size() / 2];
    double wallMedian = wall[wall.size() / 2];
    std::printf("session keys %zu runs %d\n", keys, runs);
    std::printf("session cpu_ns_per_key %.1f\n", cpuMedian * 1e9 / static_cast<double>(keys));
    std::printf("session keys_per_s %.0f\n", static_cast<double>(keys) / wallMedian);
    return 0;
}

int callgrindMode() {
    bench::SessionRun run = bench::runSession(true);
    if (!run.ok) {
        std::fprintf(stderr, "kwanto_bench: session: %s\n", run.problem.c_str());
        return 1;
    }
    std::printf("callgrind keys %zu\n", run.keys);
    return 0;
}

int cellsMode(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> steps;
    for (int i = 0; i < argc; ++i) {
        std::string step = argv[i];
        std::size_t mark = step.find_first_of("=~");
        if (mark == std::string::npos) {
            std::fprintf(stderr, "kwanto_bench: a step is label=keys: %s\n", step.c_str());
            return 2;
        }
        steps.emplace_back(step.substr(0, mark), bench::unescapeKeys(step.substr(mark + 1)));
    }
    std::vector<bench::StepCells> cells = bench::stepCells(steps);
    for (const bench::StepCells& c : cells)
        std::printf("cells %s keys %zu changed %zu cursor_moved %d\n", c.label.c_str(), c.keys,
                    c.changed, c.cursorMoved ? 1 : 0);
    if (cells.size() != steps.size()) {
        std::fprintf(stderr, "kwanto_bench: cells: only %zu of %zu steps ran\n", cells.size(),
                     steps.size());
        return 1;
    }
    return 0;
}

int prepareMode(const char* dir) {
    if (!bench::prepareScratch(dir))
        return 1;
    std::ofstream keys(std::filesystem::path(dir) / "session.keys", std::ios::binary);
    keys << bench::sessionKeys();
    return keys.flush() ? 0 : 1;
}

// The floor of kwanto-list check: a process that reads the list file as the
// program loads it, and no more.
int loadMode(const char* dir, const char* name) {
    if (::chdir(dir) != 0)
        return 1;
    ListRead read = readGradeListFile(name);
    return read.error == 0 || read.error == listError::tooLarge || read.error == listError::incomplete
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwanto_bench prepare DIR | list | session N | callgrind | "
                             "cells STEP...\n");
        return 2;
    }
    std::string mode = argv[1];
    std::filesystem::path dir = bench::scratchDir();
    setenv("KWANTO_DRIVE_C", (dir / "C").c_str(), 1);
    if (mode == "prepare" && argc == 3)
        return prepareMode(argv[2]);
    if (mode == "list") {
        argv[1] = argv[0];
        return listMode(argc - 1, argv + 1);
    }
    if (mode == "session" && argc == 3)
        return sessionMode(std::max(1, std::atoi(argv[2])));
    if (mode == "callgrind")
        return callgrindMode();
    if (mode == "cells")
        return cellsMode(argc - 2, argv + 2);
    if (mode == "load" && argc == 4)
        return loadMode(argv[2], argv[3]);
    std::fprintf(stderr, "kwanto_bench: unknown mode %s\n", mode.c_str());
    return 2;
}
