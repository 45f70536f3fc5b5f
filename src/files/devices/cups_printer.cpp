#include "files/devices/cups_printer.h"

#include "host/host.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "files/devices/cups_client.h"
#include "files/devices/print_command.h"
#include "files/dos_errors.h"
#include "i18n/messages.h"

namespace cupsPrinter {

Deadlines deadlines;

namespace {

using cupsClient::Reply;
using cupsClient::ReplyKind;
using cupsClient::Request;

long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// ---- The child that talks to the scheduler -------------------------------------------

struct Client {
    pid_t pid = -1;
    int requests = -1; // non-blocking
    int replies = -1;
    long lastReply = -1; // when it last answered
    char queue[128] = {};  // what it was last asked about
} client;

// A child that answered this long ago is still waiting for the next request
// (it waits cupsClient::idleMs).
constexpr long reuseMs = 2000;
// How long a child may take to end once its requests are over, and a cancel
// of a job cut off once the program is told to stop.
constexpr int endMs = 500;
constexpr int cancelMs = 700;

// The child's side of the fork: nothing of the program's is left to it but
// its two pipes; it dies with the program.
[[noreturn]] void becomeClient(int requests, int replies, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    // The program's handlers and blocked signals are not the child's; a
    // scheduler that closes the connection fails a write instead.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            sigaction(s, &dfl, nullptr);
    signal(SIGPIPE, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Out of the terminal's process group: the terminal's signals are the
    // program's to handle.
    setpgid(0, 0);
    // The pipes at 3 and 4, /dev/null at 0 to 2, every other descriptor
    // closed: a list's lock or a report's file stays the program's alone.
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    int r = fcntl(requests, F_DUPFD_CLOEXEC, 10), w = fcntl(replies, F_DUPFD_CLOEXEC, 10);
    if (null < 0 || r < 0 || w < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 ||
        dup2(null, 2) < 0 || dup2(r, 3) < 0 || dup2(w, 4) < 0)
        _exit(1);
    close_range(5, ~0U, 0);
    cupsClient::serve(3, 4);
}

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Ends the child at once, whatever it is doing.
void killClient() {
    if (client.pid > 0) {
        kill(client.pid, SIGKILL);
        while (waitpid(client.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    closeFd(client.requests);
    closeFd(client.replies);
    client = Client{};
}

// Lets the child end by itself (the end of its requests), killed if it
// does not within endMs. A descriptor of the process (pidfd) wakes the wait
// the moment it has ended; without one it looks every 5 ms.
void endClient() {
    if (client.pid <= 0)
        return;
    closeFd(client.requests);
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, client.pid, 0));
    long deadline = nowMs() + endMs;
    while (true) {
        pid_t r = waitpid(client.pid, nullptr, WNOHANG);
        if (r == client.pid || (r < 0 && errno != EINTR)) {
            client.pid = -1;
            break;
        }
        long left = deadline - nowMs();
        if (left <= 0)
            break;
        pollfd p{pidFd, POLLIN, 0};
        if (pidFd >= 0)
            poll(&p, 1, static_cast<int>(left));
        else
            poll(nullptr, 0, left < 5 ? static_cast<int>(left) : 5);
    }
    if (pidFd >= 0)
        close(pidFd);
    killClient();
}

bool startClient() {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        becomeClient(toChild[0], fromChild[1], parent);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    fcntl(toChild[1], F_SETFL, fcntl(toChild[1], F_GETFL) | O_NONBLOCK);
    client = Client{};
    client.pid = pid;
    client.requests = toChild[1];
    client.replies = fromChild[0];
    return true;
}

// A child for the queue: the one that just answered about it, or a new one.
bool clientFor(std::string_view queue) {
    if (client.pid > 0) {
        bool fresh = client.lastReply >= 0 && nowMs() - client.lastReply < reuseMs &&
                     queue == client.queue && waitpid(client.pid, nullptr, WNOHANG) == 0;
        if (fresh)
            return true;
        killClient();
    }
    return startClient();
}

enum class Wait : std::uint8_t { done, stopped, late, broken };

// Sends all the bytes to the child by the deadline, and never past a stop.
Wait sendAll(const void* bytes, std::size_t size, long deadline) {
    auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        if (hostStopPending())
            return Wait::stopped;
        ssize_t r = write(client.requests, p, size);
        if (r > 0) {
            p += r;
            size -= static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return Wait::broken;
        long left = deadline - nowMs();
        if (left <= 0)
            return Wait::late;
        pollfd p1{client.requests, POLLOUT, 0};
        poll(&p1, 1, static_cast<int>(left < stopCheckMs ? left : stopCheckMs));
    }
    return Wait::done;
}

Wait sendRequest(const Request& request, long deadline) {
    return sendAll(&request, sizeof request, deadline);
}

// The child's next reply by the deadline; a stop of the program (when
// `stoppable`) ends the wait at once.
Wait awaitReply(Reply& reply, long deadline, bool stoppable = true) {
    std::size_t got = 0;
    auto* p = reinterpret_cast<char*>(&reply);
    while (got < sizeof reply) {
        if (stoppable && hostStopPending())
            return Wait::stopped;
        long left = deadline - nowMs();
        if (left <= 0)
            return Wait::late;
        pollfd w{client.replies, POLLIN, 0};
        int ready = poll(&w, 1, static_cast<int>(left < stopCheckMs ? left : stopCheckMs));
        if (ready <= 0)
            continue;
        ssize_t r = read(client.replies, p + got, sizeof reply - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return Wait::broken;
        got += static_cast<std::size_t>(r);
    }
    client.lastReply = nowMs();
    return Wait::done;
}

void copyText(std::string_view text, char* to, std::size_t size) {
    std::size_t n = text.size() < size ? text.size() : size - 1;
    text.copy(to, n);
    to[n] = '\0';
}

// A queue name as libcups takes it; false when it cannot be one.
bool queueName(std::string_view queue) {
    return queue.size() < sizeof Request{}.queue && queue.find('\0') == std::string_view::npos;
}

// The job name holds 255 bytes; a longer title is cut before a character.
void jobTitle(std::string_view title, char (&buf)[256]) {
    std::size_t n = title.size() < sizeof buf ? title.size() : sizeof buf - 1;
    if (n < title.size())
        while (n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80)
            --n;
    title.copy(buf, n);
    buf[n] = '\0';
    for (std::size_t i = 0; i < n; ++i)
        if (buf[i] == '\0')
            buf[i] = ' ';
}

// A scheduler that closes the connection, or a child that is gone, fails
// the write instead of ending the program with SIGPIPE.
struct sigaction ignorePipe() {
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    return old;
}

void restorePipe(const struct sigaction& old) {
    sigaction(SIGPIPE, &old, nullptr);
}

// ---- The job ----------------------------------------------------------------------

struct Job {
    bool open = false;
    struct sigaction oldPipe = {};
    std::size_t size = 0;
    std::uint8_t error = 0; // the first failure: the rest is dropped
} job;

// A job that was made but whose document did not arrive whole would wait in
// the queue for the rest of it: it is cancelled by a child of its own, which
// gets cancelMs whatever the program is told meanwhile.
void cancelJob(const char* queue, int id) {
    if (!startClient())
        return;
    Request r{};
    r.command = cupsClient::Command::cancel;
    r.jobId = id;
    copyText(queue, r.queue, sizeof r.queue);
    long deadline = nowMs() + cancelMs;
    Reply reply;
    if (sendAll(&r, sizeof r, deadline) == Wait::done)
        awaitReply(reply, deadline, false);
    killClient();
}

// The line after the end for a report that did not fit the paper at a
// readable size.
void tellSmallestType(const pageFit::Fit& fit) {
    if (!fit.tooWide && !fit.tooLong)
        return;
    std::string_view line =
        fit.tooWide && fit.tooLong
            ? _("The report was too large for the paper at a readable size: it was printed "
                "landscape in the smallest type, with its long lines wrapped and fewer lines "
                "on each page than its page length.")
        : fit.tooWide
            ? _("The report was too wide for the paper at a readable size: it was printed "
                "landscape in the smallest type, with its long lines wrapped.")
            : _("The report's pages were too long for the paper at a readable size: they were "
                "printed landscape in the smallest type, with fewer lines on each page than "
                "the page length.");
    hostNoteForEnd(line);
}

} // namespace

std::uint8_t biosStatus(QueueInfo info) {
    switch (info.state) {
    case QueueState::noLibrary:
    case QueueState::notFound:
        return 0x30;
    case QueueState::noAnswer:
        return 0x01;
    case QueueState::idle:
        return info.acceptingJobs ? 0x90 : 0x98;
    case QueueState::processing:
        return info.acceptingJobs ? 0x10 : 0x18;
    case QueueState::stopped:
        return info.acceptingJobs ? 0x80 : 0x88;
    }
    return 0x30;
}

QueueInfo queryQueue(std::string_view queue) {
    if (!queueName(queue))
        return {QueueState::notFound, false};
    // The program's own job is under way: the printer is busy with it.
    if (job.open)
        return {QueueState::processing, true};
    struct sigaction oldPipe = ignorePipe();
    QueueInfo info{QueueState::noAnswer, false};
    long deadline = nowMs() + deadlines.statusMs;
    Request r{};
    r.command = cupsClient::Command::status;
    copyText(queue, r.queue, sizeof r.queue);
    Reply reply;
    if (clientFor(queue) && sendRequest(r, deadline) == Wait::done &&
        awaitReply(reply, deadline) == Wait::done && reply.kind == ReplyKind::status) {
        info = reply.info;
        copyText(queue, client.queue, sizeof client.queue);
    } else {
        killClient();
    }
    // A child that could not reach the scheduler is of no more use.
    if (info.state == QueueState::noAnswer)
        killClient();
    restorePipe(oldPipe);
    return info;
}

std::uint8_t printerStatus(std::string_view queue) {
    return biosStatus(queryQueue(queue));
}

void openJob(std::string_view queue, std::string_view title, Document document, bool utf8,
             std::uint8_t pageLength) {
    if (job.open)
        closeJob();
    job = Job{};
    job.open = true;
    job.oldPipe = ignorePipe();
    if (!queueName(queue)) {
        job.error = dosError::writeFault;
        return;
    }
    Request r{};
    r.command = cupsClient::Command::job;
    r.document = document;
    r.utf8 = utf8;
    r.pageLength = pageLength;
    copyText(queue, r.queue, sizeof r.queue);
    jobTitle(title, r.title);
    if (!clientFor(queue)) {
        job.error = dosError::driveNotReady;
        return;
    }
    Wait w = sendRequest(r, nowMs() + deadlines.jobMs);
    if (w != Wait::done) {
        job.error = w == Wait::stopped ? dosError::writeFault : dosError::driveNotReady;
        killClient();
    }
}

bool jobOpen() {
    return job.open;
}

void writeJob(const char* bytes, std::size_t count) {
    if (!job.open || job.error != 0 || count == 0)
        return;
    Request piece{};
    piece.command = cupsClient::Command::piece;
    piece.size = static_cast<std::uint32_t>(count);
    long deadline = nowMs() + deadlines.jobMs;
    Wait w = sendRequest(piece, deadline);
    if (w == Wait::done)
        w = sendAll(bytes, count, deadline);
    if (w != Wait::done) {
        job.error = w == Wait::late ? dosError::driveNotReady : dosError::writeFault;
        killClient();
        return;
    }
    job.size += count;
}

std::uint8_t closeJob() {
    if (!job.open)
        return 0;
    std::uint8_t error = job.error;
    if (error == 0) {
        long deadline =
            nowMs() + deadlines.jobMs + static_cast<long>(job.size / jobBytesPerSecond) * 1000;
        Request end{};
        end.command = cupsClient::Command::end;
        Wait w = sendRequest(end, deadline);
        int madeId = 0;
        char madeQueue[128] = {};
        Reply reply{};
        while (w == Wait::done) {
            w = awaitReply(reply, deadline);
            if (w != Wait::done || reply.kind != ReplyKind::made)
                break;
            madeId = reply.jobId;
            std::memcpy(madeQueue, reply.queue, sizeof madeQueue);
            madeQueue[sizeof madeQueue - 1] = '\0';
        }
        if (w == Wait::done && reply.kind == ReplyKind::done) {
            error = reply.error;
            if (error == 0 && reply.fitted)
                tellSmallestType(reply.fit);
            endClient();
        } else {
            // Told to stop, or the scheduler is not done by the deadline:
            // the child goes at once, and a job it made is cancelled.
            error = w == Wait::late ? dosError::driveNotReady : dosError::writeFault;
            killClient();
            if (madeId != 0)
                cancelJob(madeQueue, madeId);
        }
    } else {
        killClient();
    }
    restorePipe(job.oldPipe);
    job = Job{};
    return error;
}

std::uint8_t abandonJob() {
    if (!job.open)
        return 0;
    // The child has not made the job yet: it only collects the document.
    killClient();
    restorePipe(job.oldPipe);
    job = Job{};
    return dosError::writeFault;
}

} // namespace cupsPrinter
