#include "files/devices.h"

#include "console/platform/host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "files/cups_printer.h"
#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/output_guard.h"

extern char** environ;

namespace {

constexpr std::string_view defaultPrn = "cups";
constexpr std::string_view defaultAux = "/dev/ttyS0";

// Character device majors of the Linux printer drivers.
constexpr unsigned parportPrinterMajor = 6;
constexpr unsigned usbPrinterMajor = 180;

constexpr std::uint8_t statusReady = 0x90;     // selected, not busy
constexpr std::uint8_t statusNoPrinter = 0x30; // selected bit and paper out

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// A NUL-terminated copy of a host path; false when it does not fit.
bool hostPath(std::string_view text, char (&buf)[4096]) {
    if (text.empty() || text.size() >= sizeof buf || text.find('\0') != std::string_view::npos)
        return false;
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    return true;
}

// The one device output that is open, and what is behind it.
struct OpenDevice {
    int fd = -1;
    pid_t child = -1; // the command reading the pipe, or -1
    bool serial = false;
    Sink sink = Sink::port; // Sink::cups: a CUPS job (files/cups_printer.h), fd is cupsHandle
    struct sigaction oldPipe = {};
} openDevice;

// What a CUPS job is known by in place of a descriptor: no descriptor can
// have this number.
constexpr int cupsHandle = 0x7FFFFFFF;

// The title of the next print job: the grade list's file name, in the
// program's code page.
struct {
    char text[64];
    std::size_t length;
} jobTitle = {};

// --- Commands ---

// Characters after which a command line needs a shell to mean what it says.
bool needsShell(std::string_view line) {
    return line.find_first_of("|&;<>()$`\\\"'*?[]#~=%{}!\n") != std::string_view::npos;
}

// The command line split at blanks into argv, in buf; false when it has no
// word or too many.
bool splitWords(std::string_view line, char (&buf)[4096], char* (&argv)[64]) {
    if (!hostPath(line, buf))
        return false;
    std::size_t n = 0;
    char* p = buf;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t')
            *p++ = '\0';
        if (*p == '\0')
            break;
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

// The program of a command line can be found: a path that is executable, or
// a name in one of the PATH directories.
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

// Starts the command with its standard input on a new pipe and its output
// on /dev/null (never on the terminal, which shows the program's screen). The
// command runs in a session of its own, without the terminal, so it can
// neither read its keys nor draw on it, and with SIGPIPE at its default.
std::uint8_t openCommand(std::string_view line, int& fd) {
    char buf[4096];
    char* argv[64];
    char shell[] = "/bin/sh", dashC[] = "-c";
    char* shellArgv[4] = {shell, dashC, buf, nullptr};
    char** args = argv;
    if (needsShell(line)) {
        if (!hostPath(line, buf))
            return dosError::fileNotFound;
        args = shellArgv;
    } else if (!splitWords(line, buf, argv)) {
        return dosError::fileNotFound;
    }

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return dosErrorFromErrno(errno, true);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_init(&attr);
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
    pid_t child = -1;
    int err = posix_spawnp(&child, args[0], &actions, &attr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(pipeFds[0]);
    if (err != 0) {
        close(pipeFds[1]);
        return dosErrorFromErrno(err, false);
    }

    // The program's end of the pipe does not wait: a write that finds the
    // pipe full waits in writeDeviceOutput, where a stop can end it.
    fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
    openDevice.child = child;
    fd = pipeFds[1];
    return 0;
}

// --- Paths ---

void setRawSerial(int fd) {
    termios t;
    if (tcgetattr(fd, &t) != 0)
        return;
    speed_t speed = cfgetospeed(&t); // keep the speed the port is set to (stty)
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetospeed(&t, speed);
    cfsetispeed(&t, speed);
    tcsetattr(fd, TCSANOW, &t);
}

// A path under /dev names a device: one that is not there (a printer that is
// switched off or unplugged) is never created as a file.
bool isDevicePath(const char* path) {
    return std::strncmp(path, "/dev/", 5) == 0;
}

// Opens a device node for writing without waiting on it (a serial line
// without carrier, a FIFO without reader) and creates or empties a file. The
// descriptor stays non-blocking: writeDeviceOutput waits for room itself.
// A path under /dev and a node that is not a file are a printer's port.
std::uint8_t openPath(std::string_view text, int& fd, Sink& sink) {
    char path[4096];
    if (!hostPath(text, path))
        return dosError::pathNotFound;
    // A report would empty the list or the settings and put itself there.
    if (keptFileAt(path) != KeptFile::none)
        return dosError::accessDenied;
    struct stat st;
    bool exists = stat(path, &st) == 0;
    bool node = exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (!exists && isDevicePath(path))
        return dosError::driveNotReady;
    sink = node || isDevicePath(path) ? Sink::port : Sink::file;
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (!node)
        flags |= O_CREAT | O_TRUNC;
    int f = open(path, flags, 0666);
    if (f < 0)
        return node ? deviceErrorFromErrno(errno) : dosErrorFromErrno(errno, true);
    if (isatty(f)) {
        setRawSerial(f);
        openDevice.serial = true;
    }
    fd = f;
    return 0;
}

} // namespace

std::string_view prnSetting() {
    const char* s = std::getenv("KWANTO_PRN");
    return s != nullptr && *s != '\0' ? std::string_view(s) : defaultPrn;
}

std::string_view auxSetting() {
    const char* s = std::getenv("KWANTO_AUX");
    return s != nullptr && *s != '\0' ? std::string_view(s) : defaultAux;
}

DeviceTarget parseDeviceSetting(std::string_view setting) {
    if (!setting.empty() && setting.front() == '|') {
        setting.remove_prefix(1);
        while (!setting.empty() && (setting.front() == ' ' || setting.front() == '\t'))
            setting.remove_prefix(1);
        return {true, setting};
    }
    return {false, setting};
}

Sink openDeviceSink() {
    return openDevice.sink;
}

Charset reportCharset(Sink sink) {
    Charset chosen = sink == Sink::port ? Charset::cp437 : Charset::utf8;
    const char* forced = std::getenv("KWANTO_PRN_CHARSET");
    if (forced != nullptr)
        charset::parseCharsetName(forced, chosen);
    return chosen;
}

std::uint8_t openDeviceOutput(std::string_view name, int& fd) {
    fd = -1;
    if (openDevice.fd >= 0)
        return dosError::tooManyOpenFiles;
    if (std::uint8_t e = deviceOpenError(name))
        return e;
    char b[5] = {};
    std::string_view u = deviceBase(name, b);
    DeviceTarget target;
    if (u == "PRN" || u == "LPT1")
        target = parseDeviceSetting(prnSetting());
    else if (u == "AUX" || u == "COM1")
        target = parseDeviceSetting(auxSetting());
    else
        target = {false, "/dev/null"};

    openDevice = OpenDevice{};
    std::string_view queue;
    if (!target.command && cupsPrinter::parseSetting(target.text, queue)) {
        // A job that CUPS refuses is told at its end (closeDeviceOutput).
        char title[sizeof jobTitle.text * 3];
        std::size_t n = charset::cp437ToUtf8({jobTitle.text, jobTitle.length}, title, sizeof title);
        cupsPrinter::openJob(queue, {title, n});
        openDevice.sink = Sink::cups;
        openDevice.fd = fd = cupsHandle;
        return 0;
    }
    std::uint8_t result = 0;
    if (target.command) {
        openDevice.sink = Sink::command;
        result = openCommand(target.text, fd);
    } else {
        result = openPath(target.text, fd, openDevice.sink);
    }
    if (result != 0)
        return result;
    // A reader that goes away (a command, a FIFO) fails the write instead of
    // ending the program.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &openDevice.oldPipe);
    openDevice.fd = fd;
    return 0;
}

namespace {

// How often a wait for a device looks whether the program was told to stop.
constexpr int stopCheckMs = 100;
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

// Waits for the print command to end; true when it ended with status 0. A
// command that never ends must not hold a program that is told to stop: its
// process group gets SIGTERM, and SIGKILL when it has not ended 2 s later;
// the print then counts as failed.
bool waitForCommand(pid_t child) {
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    bool ended;
    while (!(ended = reaped(child, status)) && !hostStopPending())
        pauseFor(pidFd, stopCheckMs);
    bool stopped = !ended;
    if (stopped) {
        kill(-child, SIGTERM);
        timespec start{}, now{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        while (!(ended = reaped(child, status))) {
            clock_gettime(CLOCK_MONOTONIC, &now);
            long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (waited >= commandTermMs)
                break;
            pauseFor(pidFd, stopCheckMs);
        }
        if (!ended) {
            kill(-child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    if (pidFd >= 0)
        close(pidFd);
    return !stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::uint8_t writeDeviceOutput(int fd, const char* bytes, std::size_t count) {
    if (openDevice.sink == Sink::cups && fd == cupsHandle) {
        // Told to stop: the job is abandoned, and the scheduler drops it.
        if (hostStopPending())
            return dosError::writeFault;
        cupsPrinter::writeJob(bytes, count);
        return 0;
    }
    bool refusedWhenReady = false;
    while (count > 0) {
        // Told to stop: the rest of the report is abandoned.
        if (hostStopPending())
            return dosError::writeFault;
        ssize_t r = hostCalls::write(fd, bytes, count);
        if (r > 0) {
            bytes += r;
            count -= static_cast<std::size_t>(r);
            refusedWhenReady = false;
            continue;
        }
        if (r == 0)
            return dosError::writeFault;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return deviceErrorFromErrno(errno);
        // The device takes nothing now: wait for room, looking for a stop
        // meanwhile. A driver that cannot be polled always says it has room;
        // then the next try comes after a pause, not at once.
        pollfd p{fd, POLLOUT, 0};
        int ready = poll(&p, 1, stopCheckMs);
        if (ready > 0 && refusedWhenReady)
            poll(nullptr, 0, 20);
        refusedWhenReady = ready > 0;
    }
    return 0;
}

std::uint8_t closeDeviceOutput(int fd) {
    if (fd < 0 || fd != openDevice.fd) {
        if (fd >= 0 && fd != cupsHandle)
            close(fd);
        return 0;
    }
    if (openDevice.sink == Sink::cups) {
        std::uint8_t result =
            hostStopPending() ? cupsPrinter::abandonJob() : cupsPrinter::closeJob();
        openDevice = OpenDevice{};
        return result;
    }
    std::uint8_t result = 0;
    if (openDevice.serial) {
        // The line's last bytes go out before the close; a stop throws them
        // away instead of waiting for a line that takes nothing.
        while (!hostStopPending() && tcdrain(fd) != 0 && errno == EINTR) {
        }
        if (hostStopPending()) {
            tcflush(fd, TCOFLUSH);
            result = dosError::writeFault;
        }
    }
    if (close(fd) != 0 && errno != EINTR)
        result = deviceErrorFromErrno(errno);
    if (openDevice.child > 0 && !waitForCommand(openDevice.child))
        result = dosError::writeFault;
    sigaction(SIGPIPE, &openDevice.oldPipe, nullptr);
    openDevice = OpenDevice{};
    return result;
}

std::uint8_t biosStatusFromParallel(int lpStatus) {
    return static_cast<std::uint8_t>((lpStatus & 0xF8) ^ 0x48);
}

std::uint8_t biosStatusFromUsb(int lpStatus) {
    return static_cast<std::uint8_t>(((lpStatus & (LP_PERRORP | LP_POUTPA | LP_PSELECD)) ^ 0x08) |
                                     0x80);
}

void setPrintJobTitle(std::string_view title) {
    jobTitle.length = title.size() < sizeof jobTitle.text ? title.size() : sizeof jobTitle.text;
    title.copy(jobTitle.text, jobTitle.length);
}

bool parsePrinterStatus(std::string_view text, std::uint8_t& status) {
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 8)
        return false;
    unsigned value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && upper(c) >= 'A' && upper(c) <= 'F')
            digit = static_cast<unsigned>(upper(c) - 'A' + 10);
        else
            return false;
        value = value * base + digit;
    }
    if (value > 255)
        return false;
    status = static_cast<std::uint8_t>(value);
    return true;
}

std::uint8_t targetStatus(DeviceTarget target) {
    if (target.command)
        return commandFound(target.text) ? statusReady : statusNoPrinter;
    std::string_view queue;
    if (cupsPrinter::parseSetting(target.text, queue))
        return cupsPrinter::printerStatus(queue);

    char path[4096];
    if (!hostPath(target.text, path))
        return statusNoPrinter;
    struct stat st;
    if (stat(path, &st) != 0) {
        // A file that does not exist yet is ready when its folder takes it;
        // a device that is not there is no printer.
        if (errno != ENOENT || isDevicePath(path))
            return statusNoPrinter;
        char* slash = std::strrchr(path, '/');
        if (slash == path)
            return access("/", W_OK | X_OK) == 0 ? statusReady : statusNoPrinter;
        if (slash == nullptr)
            return access(".", W_OK | X_OK) == 0 ? statusReady : statusNoPrinter;
        *slash = '\0';
        return access(path, W_OK | X_OK) == 0 ? statusReady : statusNoPrinter;
    }
    if (S_ISDIR(st.st_mode))
        return statusNoPrinter;
    if (S_ISREG(st.st_mode))
        return access(path, W_OK) == 0 ? statusReady : statusNoPrinter;

    int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return statusNoPrinter;
    std::uint8_t status = statusReady;
    // Only the printer drivers are asked: the request number means other
    // things to other drivers.
    unsigned m = S_ISCHR(st.st_mode) ? major(st.st_rdev) : 0;
    int lp = 0;
    if ((m == parportPrinterMajor || m == usbPrinterMajor) && ioctl(fd, LPGETSTATUS, &lp) == 0)
        status = m == parportPrinterMajor ? biosStatusFromParallel(lp) : biosStatusFromUsb(lp);
    close(fd);
    return status;
}

// The device layer is the host's side of the printer port: the BIOS asks
// through the host seam.
std::uint8_t hostPrinterStatus(std::uint16_t port) {
    if (port != 0)
        return statusNoPrinter;
    const char* forced = std::getenv("KWANTO_PRN_STATUS");
    std::uint8_t status;
    if (forced != nullptr && parsePrinterStatus(forced, status))
        return status;
    return targetStatus(parseDeviceSetting(prnSetting()));
}
