#include "platform/host_ncurses_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedModes{};
bool haveSavedModes = false;
char resetSequence[256];
std::size_t resetLength = 0;

int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t stopSender = 0;    // its process; 0: the system
volatile std::sig_atomic_t stopSenderUid = 0; // that process's account
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

// The terminal's output: a second descriptor of it, and /dev/null, which
// takes the output's place from a stop on.
int terminalOut = -1;
int nullOut = -1;
volatile std::sig_atomic_t outputDiverted = 0;

// The signals that end a program by default and are no crash; the real-time
// signals SIGRTMIN..SIGRTMAX come on top. SIGPIPE too: a device output sets
// it aside while it writes. (SIGXFSZ is set aside for good elsewhere: a
// write past a size limit fails instead.)
constexpr int stopSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,    SIGIO,
                               SIGPIPE, SIGSTKFLT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
struct sigaction crashPrevious[std::size(crashSignals)];
alignas(16) char crashStack[64 * 1024];

void wake() {
    if (wakePipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = write(wakePipe[1], "!", 1);
    }
}

// Async-signal-safe only: write, dup2.
void onStopSignal(int sig, siginfo_t* info, void*) {
    int savedErrno = errno;
    if (stopSignal == 0) {
        // Sent by a process (kill, sigqueue, tgkill), or by the kernel.
        if (info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE ||
                                info->si_code == SI_TKILL)) {
            stopSender = info->si_pid;
            stopSenderUid = static_cast<std::sig_atomic_t>(info->si_uid);
        }
        stopSignal = sig;
    }
    // A write to the terminal that waits for room returns now (EINTR) and
    // curses' next try goes to /dev/null.
    if (nullOut >= 0 && outputDiverted == 0) {
        dup2(nullOut, STDOUT_FILENO);
        outputDiverted = 1;
    }
    wake();
    errno = savedErrno;
}

void onResize(int) {
    int savedErrno = errno;
    resized = 1;
    wake();
    errno = savedErrno;
}

// Async-signal-safe only: write, tcgetattr, tcsetattr, sigaction,
// sigprocmask, raise.
void onTerminalStop(int) {
    int savedErrno = errno;
    termios programModes{};
    bool havePrograms = tcgetattr(STDIN_FILENO, &programModes) == 0;
    if (resetLength > 0) {
        [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, resetSequence, resetLength);
    }
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    // Stopped by the default action, here, once the signal is let through.
    struct sigaction standard {}, ours {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    raise(SIGTSTP);
    sigset_t only, before;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, &before);
    // Going on (SIGCONT).
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    if (havePrograms) tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
    continued = 1;
    wake();
    errno = savedErrno;
}

// Async-signal-safe only: write, tcsetattr, sigaction, raise.
void onCrashSignal(int sig, siginfo_t* info, void*) {
    if (resetLength > 0) {
        [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, resetSequence, resetLength);
    }
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    for (std::size_t i = 0; i < std::size(crashSignals); ++i)
        if (crashSignals[i] == sig) sigaction(sig, &crashPrevious[i], nullptr);
    // A signal sent by someone is raised again for the handler before ours
    // (or the default action); a real fault repeats when the instruction is
    // retried on return.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

} // namespace

int stopSignalNoted() { return stopSignal; }

long stopSenderNoted() { return stopSender; }

unsigned long stopSenderUidNoted() { return static_cast<unsigned int>(stopSenderUid); }

void noteStop(int signal) {
    if (stopSignal == 0) stopSignal = signal;
}

bool continuedNoted() { return continued != 0; }

void clearContinued() { continued = 0; }

void installStopHandler() {
    struct sigaction stop {};
    stop.sa_handler = onTerminalStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &stop, nullptr);
}

bool resizeNoted() { return resized != 0; }

void clearResize() { resized = 0; }

bool openSignalDescriptors() {
    bool opened = pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) == 0;
    if (!opened) wakePipe[0] = wakePipe[1] = -1;
    if (opened) opened = (terminalOut = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3)) >= 0;
    if (opened) opened = (nullOut = open("/dev/null", O_WRONLY | O_CLOEXEC)) >= 0;
    if (!opened) {
        int err = errno;
        closeSignalDescriptors();
        errno = err;
    }
    return opened;
}

void closeSignalDescriptors() {
    for (int* fd : {&wakePipe[0], &wakePipe[1], &terminalOut, &nullOut}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

int wakeDescriptor() { return wakePipe[0]; }

void drainWake() {
    char drain[16];
    while (read(wakePipe[0], drain, sizeof drain) > 0) {
    }
}

bool reclaimTerminal() {
    if (outputDiverted == 0) return true;
    pollfd out{terminalOut, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&out, 1, 1000);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (out.revents & POLLOUT) == 0 || (out.revents & POLLERR) != 0) return false;
    dup2(terminalOut, STDOUT_FILENO);
    outputDiverted = 0;
    return true;
}

void keepTerminalModes() { haveSavedModes = tcgetattr(STDIN_FILENO, &savedModes) == 0; }

void restoreTerminalModes() {
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void addToCrashReset(const char* text) {
    for (; *text != '\0' && resetLength < sizeof resetSequence; ++text)
        resetSequence[resetLength++] = *text;
}

void installSignalHandlers() {
    struct sigaction stop {};
    stop.sa_sigaction = onStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_SIGINFO; // no SA_RESTART: a blocking wait returns at once
    for (int sig : stopSignals) sigaction(sig, &stop, nullptr);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &stop, nullptr);
    struct sigaction resize {};
    resize.sa_handler = onResize;
    sigemptyset(&resize.sa_mask);
    resize.sa_flags = 0;
    sigaction(SIGWINCH, &resize, nullptr);

    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t own{};
        own.ss_sp = crashStack;
        own.ss_size = sizeof crashStack;
        sigaltstack(&own, nullptr);
    }
    struct sigaction crash {};
    crash.sa_sigaction = onCrashSignal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(crashSignals); ++i)
        sigaction(crashSignals[i], &crash, &crashPrevious[i]);
}
