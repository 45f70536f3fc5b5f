// Runs kwanto in a pseudo-terminal of 40x8 and measures what a terminal sees:
// the time to the first complete frame, the bytes sent for each step of a key
// script, the program's CPU time and its peak resident memory.
//
//   pty_probe [--until-exit] [--until TEXT] PROGRAM DIR STEP...
//
// The program is started in DIR. A STEP is "label=keys" or "label~keys".
// Keys are raw bytes with the escapes \r \e \n and \xHH, or "@FILE" for the
// raw bytes of a file. With '=' the keys are sent at once and the probe
// collects output until the terminal has been quiet for 150 ms. With '~' the
// keys are paced: each key is sent only when the program has drawn the last
// one and sleeps again, as when a person types, so that the program never
// sees keys waiting (curses would then skip drawing). With --until the last
// step is not over before its output holds TEXT (up to 10 s): a step whose
// work leaves the terminal quiet for a while (a print waiting for the
// scheduler) is seen to its end however long the quiet lasts; a step that
// never shows TEXT makes the exit code 1.
//
// Output lines: "first_frame_ms N", "first_frame_bytes N", "rss_banner_kb N",
// "step LABEL bytes N keys K cpu_ms C wall_ms W rss_kb R last_ms L" (R: the
// resident memory after the step, -1 when the program has ended; W ends when
// the probe has seen the terminal quiet, L is the time to the step's last
// byte, 0 when it sent none), "exited CODE" when
// the program ended,
// "rss_end_kb N". With PTY_PROBE_LOG set, every byte the program sent is
// written to that file as well. Exit code 1 when the program could not be measured.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "key_escapes.h"

namespace {

using Clock = std::chrono::steady_clock;

pid_t child = -1;
bool childEnded = false;
int childStatus = 0;
rusage childUsage{};
std::FILE* logFile = nullptr; // PTY_PROBE_LOG: every byte the program sent

// Reads what is there within waitMs; false at the end of the terminal.
bool readSome(int fd, int waitMs, std::string& got, Clock::time_point& last) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, waitMs);
    if (r <= 0)
        return true;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0)
        return false;
    got.append(buf, static_cast<std::size_t>(n));
    if (logFile != nullptr)
        std::fwrite(buf, 1, static_cast<std::size_t>(n), logFile);
    last = Clock::now();
    return true;
}

// Reads until the terminal has been quiet for quietMs or has ended; returns
// the bytes, and the time of the last byte in `last`.
std::string drain(int fd, int quietMs, Clock::time_point& last, int limitMs = 5000) {
    std::string got;
    auto start = Clock::now();
    for (;;) {
        std::size_t before = got.size();
        if (!readSome(fd, quietMs, got, last) || got.size() == before)
            break;
        if (last - start > std::chrono::milliseconds(limitMs))
            break;
    }
    return got;
}

std::string procFile(const char* name) {
    std::ifstream in("/proc/" + std::to_string(child) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long statusKb(const char* field) {
    std::istringstream in(procFile("status"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// The process state letter from /proc/PID/stat ('S' sleeping, 'R' running).
char processState() {
    std::string stat = procFile("stat");
    std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

// CPU time used so far in nanoseconds: the scheduler's own count when the
// kernel keeps it, else user and system clock ticks.
double cpuNs() {
    std::string sched = procFile("schedstat");
    if (!sched.empty())
        return std::atof(sched.c_str());
    std::string stat = procFile("stat");
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos)
        return -1;
    std::istringstream in(stat.substr(paren + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; in >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::atof(field.c_str());
    return ticks * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool reap(int options) {
    if (childEnded)
        return true;
    pid_t r = wait4(child, &childStatus, options, &childUsage);
    if (r == child)
        childEnded = true;
    return childEnded;
}

double usageNs() {
    auto ns = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3;
    };
    return ns(childUsage.ru_utime) + ns(childUsage.ru_stime);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Bytes the program has read so far (its key reads and file reads alike).
long long readBytes() {
    std::istringstream in(procFile("io"));
    std::string name;
    long long value = 0;
    while (in >> name >> value)
        if (name == "rchar:")
            return value;
    return -1;
}

// Sends one key and waits until the program has read it, drawn its answer
// and sleeps in its key wait again; false when the terminal ended. A key that
// changes nothing on the screen sends nothing, so the wait cannot count on
// output: it watches the program read the key and fall asleep.
bool sendPaced(int fd, const std::string& key, std::string& got, Clock::time_point& last) {
    long long target = readBytes();
    if (target >= 0)
        target += static_cast<long long>(key.size());
    if (!writeAll(fd, key))
        return false;
    auto sent = Clock::now();
    for (;;) {
        std::size_t had = got.size();
        pollfd p{fd, POLLIN, 0};
        timespec wait{0, 200'000};
        int r = ppoll(&p, 1, &wait, nullptr);
        if (r > 0) {
            if (!readSome(fd, 0, got, last))
                return false;
            if (got.size() != had)
                continue;
        }
        if (processState() == 'S' &&
            (target < 0 ? Clock::now() - sent > std::chrono::milliseconds(20)
                        : readBytes() >= target)) {
            // Asleep after reading the key: whatever it drew is on its way.
            if (!readSome(fd, 1, got, last))
                return false;
            if (got.size() == had)
                return true;
            continue;
        }
        if (reap(WNOHANG))
            return false;
        if (Clock::now() - sent > std::chrono::seconds(5))
            return true;
    }
}

// A step's keys: written out with escapes, or "@FILE" for the keys in a file.
std::string stepKeys(const std::string& keys) {
    if (keys.rfind('@', 0) != 0)
        return bench::unescapeKeys(keys);
    std::ifstream in(keys.substr(1), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv) {
    // With --until-exit the keys end the program: the probe waits for that
    // (a program ending gives its terminal back first, which takes a moment
    // on a busy machine) instead of ending it.
    bool untilExit = argc > 1 && std::strcmp(argv[1], "--until-exit") == 0;
    if (untilExit) {
        --argc;
        ++argv;
    }
    const char* untilText = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--until") == 0) {
        untilText = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: pty_probe [--until-exit] [--until TEXT] PROGRAM DIR "
                             "[label=keys | label~keys ...]\n");
        return 2;
    }
    if (const char* log = std::getenv("PTY_PROBE_LOG"))
        logFile = std::fopen(log, "wb");
    // The program's path as given, before the child changes directory.
    char program[PATH_MAX];
    if (realpath(argv[1], program) == nullptr) {
        std::fprintf(stderr, "pty_probe: no program %s\n", argv[1]);
        return 1;
    }
    winsize ws{};
    ws.ws_row = 8;
    ws.ws_col = 40;
    int master = -1;
    auto started = Clock::now();
    child = forkpty(&master, nullptr, nullptr, &ws);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        if (chdir(argv[2]) != 0)
            _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    Clock::time_point last = started;
    // The banner's last line may be slow to come on a busy machine; the frame
    // is complete with the last byte before the terminal goes quiet.
    std::string first;
    while (first.find("agenda") == std::string::npos &&
           Clock::now() - started < std::chrono::seconds(5))
        if (!readSome(master, 100, first, last))
            break;
    first += drain(master, 150, last);
    if (first.find("agenda") == std::string::npos) {
        std::fprintf(stderr, "pty_probe: no banner seen (%zu bytes)\n", first.size());
        kill(child, SIGKILL);
        reap(0);
        return 1;
    }
    std::printf("first_frame_ms %.3f\n",
                std::chrono::duration<double, std::milli>(last - started).count());
    std::printf("first_frame_bytes %zu\n", first.size());
    std::printf("rss_banner_kb %ld\n", statusKb("VmHWM:"));
    long rssEnd = -1;
    bool measured = true;
    for (int i = 3; i < argc && !childEnded; ++i) {
        std::string step = argv[i];
        std::size_t mark = step.find_first_of("=~");
        if (mark == std::string::npos) {
            std::fprintf(stderr, "pty_probe: step without = or ~: %s\n", step.c_str());
            measured = false;
            break;
        }
        std::string label = step.substr(0, mark);
        std::string keys = stepKeys(step.substr(mark + 1));
        double cpuBefore = cpuNs();
        auto stepStart = Clock::now();
        std::string out;
        std::size_t count = 0;
        if (step[mark] == '=') {
            count = bench::splitKeys(keys).size();
            if (!writeAll(master, keys))
                break;
            out = drain(master, 150, last);
        } else {
            for (const std::string& key : bench::splitKeys(keys)) {
                ++count;
                // The peak so far, while the program still runs: after the
                // last key it may be gone.
                long hwm = statusKb("VmHWM:");
                if (hwm > rssEnd)
                    rssEnd = hwm;
                if (!sendPaced(master, key, out, last))
                    break;
            }
            out += drain(master, 20, last);
        }
        if (untilText != nullptr && i == argc - 1) {
            for (auto until = Clock::now() + std::chrono::seconds(10);
                 out.find(untilText) == std::string::npos && Clock::now() < until;)
                if (!readSome(master, 10, out, last))
                    break;
            out += drain(master, 20, last);
            if (out.find(untilText) == std::string::npos) {
                std::fprintf(stderr, "pty_probe: step %s never showed \"%s\"\n", label.c_str(),
                             untilText);
                measured = false;
            }
        }
        if (untilExit && i == argc - 1) {
            for (auto until = Clock::now() + std::chrono::seconds(10);
                 !reap(WNOHANG) && Clock::now() < until;)
                if (!readSome(master, 10, out, last))
                    reap(0);
            out += drain(master, 10, last); // what the terminal still holds
        }
        long hwm = statusKb("VmHWM:");
        if (hwm > rssEnd)
            rssEnd = hwm;
        long rssNow = childEnded ? -1 : statusKb("VmRSS:");
        double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count();
        double cpuAfter = cpuNs();
        if (cpuAfter < 0 || reap(WNOHANG)) {
            reap(0);
            cpuAfter = usageNs();
        }
        double lastMs =
            out.empty() ? 0 : std::chrono::duration<double, std::milli>(last - stepStart).count();
        std::printf("step %s bytes %zu keys %zu cpu_ms %.3f wall_ms %.3f rss_kb %ld last_ms %.3f\n",
                    label.c_str(), out.size(), count, (cpuAfter - cpuBefore) / 1e6, wallMs, rssNow,
                    lastMs);
    }
    if (untilExit && !childEnded)
        std::fprintf(stderr, "pty_probe: the program did not end after its keys\n");
    if (!childEnded) {
        long hwm = statusKb("VmHWM:");
        if (hwm > rssEnd)
            rssEnd = hwm;
        kill(child, SIGKILL);
        reap(0);
    } else {
        std::printf("exited %d\n", WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : -1);
        auto ms = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
        };
        std::printf("run_user_ms %.3f run_sys_ms %.3f\n", ms(childUsage.ru_utime),
                    ms(childUsage.ru_stime));
    }
    std::printf("rss_end_kb %ld\n", rssEnd);
    return measured ? 0 : 1;
}
