// Runs kwanto in a pseudo-terminal of 40x8 and measures what a terminal sees:
// the time to the first complete frame, the bytes sent for each step of a key
// script, and the peak resident memory.
//
//   pty_probe PROGRAM DIR STEP...
//
// The program is started in DIR. Each STEP is "label=keys", keys written as
// raw bytes with the escapes \r \e \n and \xHH; after each step's keys the
// probe collects output until the terminal has been quiet for 150 ms. Output
// lines: "first_frame_ms N", "rss_banner_kb N", "step LABEL bytes N",
// "rss_end_kb N".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'r') out += '\r';
        else if (c == 'n') out += '\n';
        else if (c == 'e') out += '\x1b';
        else if (c == 'x' && i + 2 < s.size() + 1) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

// Reads until the terminal has been quiet for quietMs; returns the bytes and
// the time of the last byte.
std::string drain(int fd, int quietMs, Clock::time_point& last, int limitMs = 5000) {
    std::string got;
    auto start = Clock::now();
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, quietMs);
        if (r <= 0) break;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        last = Clock::now();
        if (last - start > std::chrono::milliseconds(limitMs)) break;
    }
    return got;
}

long statusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pty_probe PROGRAM DIR [label=keys ...]\n");
        return 2;
    }
    winsize ws{};
    ws.ws_row = 8;
    ws.ws_col = 40;
    int master = -1;
    auto started = Clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (pid == 0) {
        if (chdir(argv[2]) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    Clock::time_point last = started;
    std::string first = drain(master, 150, last);
    if (first.find("agenda") == std::string::npos) {
        std::fprintf(stderr, "pty_probe: no banner seen (%zu bytes)\n", first.size());
        kill(pid, SIGKILL);
        return 1;
    }
    std::printf("first_frame_ms %.3f\n",
                std::chrono::duration<double, std::milli>(last - started).count());
    std::printf("first_frame_bytes %zu\n", first.size());
    std::printf("rss_banner_kb %ld\n", statusKb(pid, "VmHWM:"));
    for (int i = 3; i < argc; ++i) {
        std::string step = argv[i];
        std::size_t eq = step.find('=');
        std::string label = step.substr(0, eq);
        std::string keys = unescape(step.substr(eq + 1));
        if (write(master, keys.data(), keys.size()) < 0) break;
        std::string out = drain(master, 150, last);
        std::printf("step %s bytes %zu\n", label.c_str(), out.size());
    }
    std::printf("rss_end_kb %ld\n", statusKb(pid, "VmHWM:"));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 0;
}
