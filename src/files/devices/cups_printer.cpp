#include "files/devices/cups_printer.h"

#include "host/host.h"

#include <csignal>
#include <cstring>
#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include "files/dos_errors.h"

namespace cupsPrinter {
namespace {

// ---- libcups, loaded at the first use ---------------------------------------
// The headers give the declarations; the functions are taken from the library
// with dlsym, so the program itself does not link libcups.

struct Api {
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsGetDests2) cupsGetDests2;
    decltype(&::cupsGetDest) cupsGetDest;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsCreateJob) cupsCreateJob;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsCancelJob2) cupsCancelJob2;
} api;

enum class Loaded : std::uint8_t { notYet, yes, failed } loaded = Loaded::notYet;

template <typename F> bool symbol(void* library, const char* name, F& slot) {
    void* address = dlsym(library, name);
    if (address == nullptr)
        return false;
    slot = reinterpret_cast<F>(address);
    return true;
}

bool loadLibrary() {
    if (loaded != Loaded::notYet)
        return loaded == Loaded::yes;
    loaded = Loaded::failed;
    // The library stays loaded for the rest of the run.
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return false;
    bool all = symbol(lib, "httpConnect2", api.httpConnect2) &&
               symbol(lib, "httpClose", api.httpClose) &&
               symbol(lib, "httpSetTimeout", api.httpSetTimeout) &&
               symbol(lib, "cupsServer", api.cupsServer) && symbol(lib, "ippPort", api.ippPort) &&
               symbol(lib, "cupsEncryption", api.cupsEncryption) &&
               symbol(lib, "cupsGetDests2", api.cupsGetDests2) &&
               symbol(lib, "cupsGetDest", api.cupsGetDest) &&
               symbol(lib, "cupsFreeDests", api.cupsFreeDests) &&
               symbol(lib, "cupsGetOption", api.cupsGetOption) &&
               symbol(lib, "cupsLastError", api.cupsLastError) &&
               symbol(lib, "cupsCreateJob", api.cupsCreateJob) &&
               symbol(lib, "cupsStartDocument", api.cupsStartDocument) &&
               symbol(lib, "cupsWriteRequestData", api.cupsWriteRequestData) &&
               symbol(lib, "cupsFinishDocument", api.cupsFinishDocument) &&
               symbol(lib, "cupsCancelJob2", api.cupsCancelJob2);
    if (!all)
        return false;
    loaded = Loaded::yes;
    return true;
}

// ---- The connection -------------------------------------------------------------

// A scheduler that takes the connection but then says nothing does not
// answer: libcups asks keepWaiting after each half second of silence (once it
// has waited a second of its own), and the wait ends after three seconds of
// silence in all, or at the next ask once the program is told to stop.
constexpr double waitStep = 0.5;
constexpr int silenceLimit = 6; // steps
constexpr int connectMs = 5000;

struct Connection {
    http_t* http = nullptr;
    int silentSteps = 0;
    bool gaveUp = false;
};

int keepWaiting(http_t*, void* data) {
    auto& c = *static_cast<Connection*>(data);
    if (c.gaveUp || hostStopPending() || ++c.silentSteps >= silenceLimit) {
        c.gaveUp = true;
        return 0;
    }
    return 1;
}

bool connect(Connection& c) {
    c = Connection{};
    c.http = api.httpConnect2(api.cupsServer(), api.ippPort(), nullptr, AF_UNSPEC,
                              api.cupsEncryption(), 1, connectMs, nullptr);
    if (c.http == nullptr)
        return false;
    api.httpSetTimeout(c.http, waitStep, keepWaiting, &c);
    return true;
}

// A scheduler that closes the connection fails the write instead of ending
// the program with SIGPIPE.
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

void disconnect(Connection& c) {
    if (c.http != nullptr)
        api.httpClose(c.http);
    c.http = nullptr;
}

// The scheduler is not there or did not answer, as opposed to an answer
// that refuses.
bool noAnswer(const Connection& c) {
    ipp_status_t s = api.cupsLastError();
    return c.gaveUp || s == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || s == IPP_STATUS_ERROR_INTERNAL;
}

// A queue name as the C string libcups takes; false when it cannot be one.
bool queueName(std::string_view queue, char (&buf)[128]) {
    if (queue.size() >= sizeof buf || queue.find('\0') != std::string_view::npos)
        return false;
    queue.copy(buf, queue.size());
    buf[queue.size()] = '\0';
    return true;
}

// What the scheduler says of the queue (empty: the default destination);
// with `name` set to the destination's own name when it was found.
//
// The destinations come from one list of them all (cupsGetDests2), which
// also settles the default as lp does: cupsGetNamedDest would look for a
// name that the scheduler does not know by browsing the network.
QueueInfo askScheduler(Connection& c, std::string_view queue, char (&name)[128]) {
    char wanted[128];
    name[0] = '\0';
    if (!queueName(queue, wanted))
        return {QueueState::notFound, false};
    cups_dest_t* dests = nullptr;
    int count = api.cupsGetDests2(c.http, &dests);
    if (count == 0 && noAnswer(c))
        return {QueueState::noAnswer, false};
    cups_dest_t* dest = api.cupsGetDest(queue.empty() ? nullptr : wanted, nullptr, count, dests);
    QueueInfo info{QueueState::notFound, false};
    if (dest != nullptr) {
        const char* state = api.cupsGetOption("printer-state", dest->num_options, dest->options);
        const char* accepting =
            api.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        info = {QueueState::idle, accepting == nullptr || std::strcmp(accepting, "true") == 0};
        if (state != nullptr && std::strcmp(state, "4") == 0)
            info.state = QueueState::processing;
        else if (state != nullptr && std::strcmp(state, "5") == 0)
            info.state = QueueState::stopped;
        queueName(dest->name, name);
    }
    api.cupsFreeDests(count, dests);
    return info;
}

// ---- The job ----------------------------------------------------------------------

struct Job {
    bool open = false;
    struct sigaction oldPipe = {};
    Connection connection;
    char queue[128] = {};
    int id = 0;
    std::uint8_t error = 0;
} job;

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

// A job that was made but whose document did not arrive whole would wait in
// the queue for the rest of it; it is cancelled, on a connection of its own
// since the job's connection is in the middle of a request.
void cancelJob() {
    if (job.id == 0)
        return;
    Connection c;
    if (connect(c)) {
        api.cupsCancelJob2(c.http, job.queue, job.id, 0);
        disconnect(c);
    }
    job.id = 0;
}

void failJob(std::uint8_t error) {
    if (job.error == 0)
        job.error = error;
    disconnect(job.connection);
    cancelJob();
}

std::uint8_t sendError() {
    return noAnswer(job.connection) ? dosError::driveNotReady : dosError::writeFault;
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
    if (!loadLibrary())
        return {QueueState::noLibrary, false};
    struct sigaction oldPipe = ignorePipe();
    Connection c;
    QueueInfo info{QueueState::noAnswer, false};
    if (connect(c)) {
        char name[128];
        info = askScheduler(c, queue, name);
        disconnect(c);
    }
    restorePipe(oldPipe);
    return info;
}

std::uint8_t printerStatus(std::string_view queue) {
    return biosStatus(queryQueue(queue));
}

void openJob(std::string_view queue, std::string_view title, const char* format) {
    if (job.open)
        closeJob();
    job = Job{};
    job.open = true;
    job.oldPipe = ignorePipe();
    if (!loadLibrary()) {
        job.error = dosError::driveNotReady;
        return;
    }
    if (!connect(job.connection)) {
        job.error = dosError::driveNotReady;
        return;
    }
    QueueInfo info = askScheduler(job.connection, queue, job.queue);
    if (info.state == QueueState::noAnswer)
        return failJob(dosError::driveNotReady);
    if (info.state == QueueState::notFound)
        return failJob(dosError::writeFault);
    // A paused queue would hold the job without a word; the teacher must
    // know it is not printed. A queue that rejects jobs is left to refuse it.
    if (info.state == QueueState::stopped)
        return failJob(dosError::driveNotReady);

    char name[256];
    jobTitle(title, name);
    job.id = api.cupsCreateJob(job.connection.http, job.queue, name, 0, nullptr);
    if (job.id == 0)
        return failJob(sendError());
    if (api.cupsStartDocument(job.connection.http, job.queue, job.id, name, format, 1) !=
        HTTP_STATUS_CONTINUE)
        return failJob(sendError());
}

bool jobOpen() {
    return job.open;
}

void writeJob(const char* bytes, std::size_t count) {
    if (!job.open || job.connection.http == nullptr || count == 0)
        return;
    if (api.cupsWriteRequestData(job.connection.http, bytes, count) != HTTP_STATUS_CONTINUE)
        failJob(sendError());
}

std::uint8_t closeJob() {
    if (!job.open)
        return 0;
    if (job.connection.http != nullptr) {
        ipp_status_t s = api.cupsFinishDocument(job.connection.http, job.queue);
        if (s > IPP_STATUS_OK_EVENTS_COMPLETE)
            failJob(sendError());
    }
    disconnect(job.connection);
    restorePipe(job.oldPipe);
    std::uint8_t error = job.error;
    job = Job{};
    return error;
}

std::uint8_t abandonJob() {
    if (!job.open)
        return 0;
    disconnect(job.connection);
    cancelJob();
    restorePipe(job.oldPipe);
    job = Job{};
    return dosError::writeFault;
}

} // namespace cupsPrinter
