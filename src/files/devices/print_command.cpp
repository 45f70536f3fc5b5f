/*
 * Turns a command line into a running child process that reads a report from a pipe, and waits for
 * its end. A line goes either whole to the shell or through splitWords, and both routes meet in
 * startPrintProgram, which hands the caller the pipe's write end and the process id. The caller
 * owns both: it closes the descriptor, and passes the id to waitForCommand, which reaps the
 * process. The lookup functions answer from the file system without starting anything, so a
 * command they find can still fail to start.
 */
#include "files/devices/print_command.h"

#include "host/host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "files/devices/device_settings.h"
#include "files/dos_errors.h"

extern char** environ;

namespace {

// Characters after which a command line needs a shell to mean what it says.
bool needsShell(std::string_view line) {
    return line.find_first_of("|&;<>()$`\\\"'*?[]#~=%{}!\n") != std::string_view::npos;
}

// The command line split at blanks into argv, in buf; false when it has no
// word or too many.
bool splitWords(std::string_view line, char (&buf)[4096], char* (&argv)[64]) {
    // The words in argv point into buf, so buf must live as long as argv is used. "lp -d x"
    // becomes "lp", "-d", "x" and a null pointer.
    if (!targetText(line, buf))
        return false;
    std::size_t n = 0;
    char* p = buf;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t')
            *p++ = '\0';
        if (*p == '\0')
            break;
        // One slot stays free for the closing null pointer, so 63 words fit and a 64th is refused.
        if (n + 1 >= std::size(argv))
            return false;
        argv[n++] = p;
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
    }
    argv[n] = nullptr;
    return n > 0;
}

bool isExecutableFile(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// How long a print command may take to end after SIGTERM before SIGKILL.
constexpr int commandTermMs = 2000;

// Whether the command has ended, with its status (a failure when it cannot
// be known).
bool reaped(pid_t child, int& status) {
    pid_t r;
    do {
        r = waitpid(child, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        status = 1 << 8; // gone already
    return r != 0;
}

// Waits up to `ms`, less when the command ends: a descriptor of the process
// (pidfd) wakes the wait; without one it looks every 10 ms.
void pauseFor(int pidFd, int ms) {
    pollfd p{pidFd, POLLIN, 0};
    if (pidFd >= 0)
        poll(&p, 1, ms);
    else
        poll(nullptr, 0, ms < 10 ? ms : 10);
}

} // namespace

bool companionPath(const char* name, char (&path)[4096]) {
    // readlink writes no terminating zero; the byte held back here leaves room for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        char* slash = std::strrchr(path, '/');
        std::size_t length = std::strlen(name);
        if (slash != nullptr && static_cast<std::size_t>(slash + 1 - path) + length < sizeof path) {
            std::memcpy(slash + 1, name, length + 1);
            if (isExecutableFile(path))
                return true;
        }
    }
    if (!commandFound(name))
        return false;
    std::size_t length = std::strlen(name);
    // The bare name has no slash, which is how pdfMakerInstalled recognises a command found on
    // PATH.
    std::memcpy(path, name, length + 1); // found on PATH: posix_spawnp looks it up
    return true;
}

// The folder of kwanto-list's heavy executables, relative to bin/ (CMake
// gives it from the install prefix's layout, as to kwanto-list itself).
#ifndef KWANTO_LIST_PARTS_RELATIVE
#define KWANTO_LIST_PARTS_RELATIVE "../libexec/kwanto"
#endif

bool pdfMakerInstalled(const char (&listPath)[4096]) {
    const char* slash = std::strrchr(listPath, '/');
    if (slash == nullptr)
        return true;
    std::size_t folder = static_cast<std::size_t>(slash + 1 - listPath);
    for (const char* relative : {KWANTO_LIST_PARTS_RELATIVE "/kwanto-list-pdf", "kwanto-list-pdf"}) {
        char path[4096];
        std::size_t length = std::strlen(relative);
        if (folder + length >= sizeof path)
            continue;
        // The folder keeps its final slash: "/usr/bin/kwanto-list" gives "/usr/bin/", to which
        // each relative path is joined.
        std::memcpy(path, listPath, folder);
        std::memcpy(path + folder, relative, length + 1);
        if (isExecutableFile(path))
            return true;
    }
    return false;
}

bool commandFound(std::string_view line) {
    char buf[4096];
    char* argv[64];
    if (needsShell(line)) {
        // What a shell line runs shows only when it runs; the shell must be there.
        return isExecutableFile("/bin/sh");
    }
    if (!splitWords(line, buf, argv))
        return false;
    std::string_view program = argv[0];
    if (program.find('/') != std::string_view::npos)
        return isExecutableFile(argv[0]);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty PATH entry means the current directory, as between the colons of
        // "/usr/bin::/bin".
        if (dir.empty())
            dir = ".";
        char full[4096];
        if (dir.size() + 1 + program.size() < sizeof full) {
            std::memcpy(full, dir.data(), dir.size());
            full[dir.size()] = '/';
            std::memcpy(full + dir.size() + 1, program.data(), program.size());
            full[dir.size() + 1 + program.size()] = '\0';
            if (isExecutableFile(full))
                return true;
        }
        if (colon == std::string_view::npos)
            return false;
        dirs.remove_prefix(colon + 1);
    }
}

std::uint8_t startPrintCommand(std::string_view line, int& fd, pid_t& child) {
    char buf[4096];
    char* argv[64];
    char shell[] = "/bin/sh", dashC[] = "-c";
    char* shellArgv[4] = {shell, dashC, buf, nullptr};
    // Both argument lists point into this function's buffers, which last until startPrintProgram
    // has returned.
    char** args = argv;
    if (needsShell(line)) {
        if (!targetText(line, buf))
            return dosError::fileNotFound;
        args = shellArgv;
    } else if (!splitWords(line, buf, argv)) {
        return dosError::fileNotFound;
    }

    return startPrintProgram(args, fd, child);
}

std::uint8_t startPrintProgram(char* const args[], int& fd, pid_t& child) {
    int pipeFds[2];
    // Close-on-exec keeps the pipe's write end out of the command; with a copy of its own it would
    // never see the end of its input.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return dosErrorFromErrno(errno, true);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Runs after descriptor 1 is opened, so errors go to /dev/null too.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_init(&attr);
    // Ignored signals and the signal mask survive an exec, so both are reset for the command
    // whatever this process has set.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(
        &attr,
        static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID));
    child = -1;
    int err = posix_spawnp(&child, args[0], &actions, &attr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // With the read end held here, a write after the command has ended would not fail with EPIPE.
    close(pipeFds[0]);
    if (err != 0) {
        close(pipeFds[1]);
        return dosErrorFromErrno(err, false);
    }

    // The two pipe ends have separate status flags, so the command's standard input still blocks
    // as programs expect.
    fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
    fd = pipeFds[1];
    return 0;
}

// The write end of the pipe should be closed before this call, since a command that reads to the
// end of its input does not finish earlier.
bool waitForCommand(pid_t child) {
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    bool ended;
    // The command is checked before the stop request, so one that has already ended keeps its own
    // result.
    while (!(ended = reaped(child, status)) && !hostStopPending())
        pauseFor(pidFd, stopCheckMs);
    bool stopped = !ended;
    if (stopped) {
        // The negative id addresses the process group. POSIX_SPAWN_SETSID made the command its
        // leader, so helpers it started there get the signal too.
        kill(-child, SIGTERM);
        timespec start{}, now{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        while (!(ended = reaped(child, status))) {
            clock_gettime(CLOCK_MONOTONIC, &now);
            // The nanosecond part may be negative: from 1.900 s to 3.050 s gives 2000 - 850 = 1150
            // ms.
            long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (waited >= commandTermMs)
                break;
            pauseFor(pidFd, stopCheckMs);
        }
        if (!ended) {
            kill(-child, SIGKILL);
            // This wait may block, as SIGKILL cannot be caught or ignored; it also collects the
            // child so that no zombie stays.
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    if (pidFd >= 0)
        close(pidFd);
    return !stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
