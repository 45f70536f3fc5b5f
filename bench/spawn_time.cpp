// Wall and CPU time of whole runs of commands, measured side by side: each
// round runs every command once, in the order given, so that a change in the
// load of the machine falls on all of them alike. The commands are started
// directly (no shell), with standard input from /dev/null and their output
// thrown away.
//
//   spawn_time ROUNDS LABEL [--remove FILE] COMMAND ARG... [:: LABEL ...]...
//
// With --remove, FILE is removed before each run of the command, untimed:
// for a command that refuses to write over what its last run made.
//
// Prints one line per command: "spawn LABEL wall_us MEDIAN cpu_us MEDIAN
// low LOW high HIGH status S rss_kb MEDIAN" (low and high of the wall
// times; S the exit status of the last run; the peak resident memory). Exit code 1 when a command could not be started.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string label;
    std::string remove; // removed before each run ("" for none)
    std::vector<char*> argv;
    std::vector<double> wall, cpu, rss;
    int status = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool runOnce(Command& c) {
    if (!c.remove.empty())
        ::unlink(c.remove.c_str());
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int err = posix_spawn(&pid, c.argv[0], &files, nullptr, c.argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
        std::fprintf(stderr, "spawn_time: %s: %s\n", c.argv[0], std::strerror(err));
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    auto end = std::chrono::steady_clock::now();
    auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    c.wall.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    c.cpu.push_back(us(usage.ru_utime) + us(usage.ru_stime));
    c.rss.push_back(static_cast<double>(usage.ru_maxrss));
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: spawn_time ROUNDS LABEL COMMAND ARG... [:: LABEL COMMAND ARG...]...\n");
        return 2;
    }
    int rounds = std::max(1, std::atoi(argv[1]));
    std::vector<Command> commands;
    for (int i = 2; i < argc; ++i) {
        if (commands.empty() || std::strcmp(argv[i], "::") == 0) {
            if (std::strcmp(argv[i], "::") == 0)
                ++i;
            if (i >= argc)
                break;
            commands.push_back({argv[i], "", {}, {}, {}, {}, 0});
            if (i + 2 < argc && std::strcmp(argv[i + 1], "--remove") == 0) {
                commands.back().remove = argv[i + 2];
                i += 2;
            }
            continue;
        }
        commands.back().argv.push_back(argv[i]);
    }
    for (Command& c : commands) {
        if (c.argv.empty()) {
            std::fprintf(stderr, "spawn_time: %s has no command\n", c.label.c_str());
            return 2;
        }
        c.argv.push_back(nullptr);
    }
    // One run of each first, not counted: it brings the programs into the
    // page cache.
    for (Command& c : commands)
        if (!runOnce(c))
            return 1;
    for (Command& c : commands)
        c.wall.clear(), c.cpu.clear(), c.rss.clear();
    for (int r = 0; r < rounds; ++r)
        for (Command& c : commands)
            if (!runOnce(c))
                return 1;
    for (const Command& c : commands)
        std::printf("spawn %s wall_us %.1f cpu_us %.1f low %.1f high %.1f status %d rss_kb %.0f\n",
                    c.label.c_str(), median(c.wall), median(c.cpu),
                    *std::min_element(c.wall.begin(), c.wall.end()),
                    *std::max_element(c.wall.begin(), c.wall.end()), c.status, median(c.rss));
    return 0;
}
