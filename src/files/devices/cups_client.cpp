#include "files/devices/cups_client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cups/cups.h>
#include <dlfcn.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "files/dos_errors.h"

namespace cupsClient {
namespace {

using cupsPrinter::QueueInfo;
using cupsPrinter::QueueState;

// ---- libcups ------------------------------------------------------------------------
// The headers give the declarations; the functions are taken from the library
// with dlsym, so no program links libcups.

struct Api {
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::httpAssembleURIf) httpAssembleURIf;
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::ippDelete) ippDelete;
    decltype(&::ippGetStatusCode) ippGetStatusCode;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetString) ippGetString;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippGetBoolean) ippGetBoolean;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::pwgMediaForPWG) pwgMediaForPWG;
    decltype(&::pwgMediaForPPD) pwgMediaForPPD;
    decltype(&::cupsParseOptions) cupsParseOptions;
    decltype(&::cupsFreeOptions) cupsFreeOptions;
    decltype(&::cupsEncodeOptions2) cupsEncodeOptions2;
    decltype(&::cupsUser) cupsUser;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsCancelJob2) cupsCancelJob2;
} api;

template <typename F> bool symbol(void* library, const char* name, F& slot) {
    void* address = dlsym(library, name);
    if (address == nullptr)
        return false;
    slot = reinterpret_cast<F>(address);
    return true;
}

// Bound at once (RTLD_NOW): a library that lacks a function is found out
// here, as no libcups, and not by the child's crash in the middle of a job.
// Binding lazily would save a fifth of the load's instructions, but of its
// time (the thirty libraries behind libcups mapped and bound) nothing that
// shows beside the differences from one print to the next.
bool loadLibrary() {
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return false;
    return symbol(lib, "httpConnect2", api.httpConnect2) &&
           symbol(lib, "httpClose", api.httpClose) &&
           symbol(lib, "httpSetTimeout", api.httpSetTimeout) &&
           symbol(lib, "httpAssembleURIf", api.httpAssembleURIf) &&
           symbol(lib, "cupsServer", api.cupsServer) && symbol(lib, "ippPort", api.ippPort) &&
           symbol(lib, "cupsEncryption", api.cupsEncryption) &&
           symbol(lib, "cupsGetNamedDest", api.cupsGetNamedDest) &&
           symbol(lib, "cupsFreeDests", api.cupsFreeDests) &&
           symbol(lib, "cupsLastError", api.cupsLastError) &&
           symbol(lib, "ippNewRequest", api.ippNewRequest) &&
           symbol(lib, "ippAddString", api.ippAddString) &&
           symbol(lib, "ippAddStrings", api.ippAddStrings) &&
           symbol(lib, "ippDelete", api.ippDelete) &&
           symbol(lib, "ippGetStatusCode", api.ippGetStatusCode) &&
           symbol(lib, "ippFindAttribute", api.ippFindAttribute) &&
           symbol(lib, "ippGetString", api.ippGetString) &&
           symbol(lib, "ippGetInteger", api.ippGetInteger) &&
           symbol(lib, "ippGetBoolean", api.ippGetBoolean) &&
           symbol(lib, "cupsDoRequest", api.cupsDoRequest) &&
           symbol(lib, "pwgMediaForPWG", api.pwgMediaForPWG) &&
           symbol(lib, "pwgMediaForPPD", api.pwgMediaForPPD) &&
           symbol(lib, "cupsParseOptions", api.cupsParseOptions) &&
           symbol(lib, "cupsFreeOptions", api.cupsFreeOptions) &&
           symbol(lib, "cupsEncodeOptions2", api.cupsEncodeOptions2) &&
           symbol(lib, "cupsUser", api.cupsUser) &&
           symbol(lib, "cupsStartDocument", api.cupsStartDocument) &&
           symbol(lib, "cupsWriteRequestData", api.cupsWriteRequestData) &&
           symbol(lib, "cupsFinishDocument", api.cupsFinishDocument) &&
           symbol(lib, "cupsCancelJob2", api.cupsCancelJob2);
}

// ---- The connection -------------------------------------------------------------

// A scheduler that takes the connection but then says nothing does not
// answer: libcups asks keepWaiting after each half second of silence (once it
// has waited a second of its own), and the wait ends after
// cupsPrinter::deadlines.silenceMs of silence in all (three seconds; this
// process is a fork of the program, so it has the program's deadlines). The
// program's deadline on the whole exchange covers a scheduler that is never
// silent for that long but never done either.
constexpr double waitStep = 0.5;
constexpr int connectMs = 5000;

// The silence as a count of libcups's steps.
int silenceLimit() {
    return static_cast<int>(cupsPrinter::deadlines.silenceMs / (waitStep * 1000));
}

struct Connection {
    http_t* http = nullptr;
    int silentSteps = 0;
    bool gaveUp = false;
};

int keepWaiting(http_t*, void* data) {
    auto& c = *static_cast<Connection*>(data);
    if (c.gaveUp || ++c.silentSteps >= silenceLimit()) {
        c.gaveUp = true;
        return 0;
    }
    return 1;
}

bool connect(Connection& c) {
    if (c.http != nullptr)
        return true;
    c = Connection{};
    c.http = api.httpConnect2(api.cupsServer(), api.ippPort(), nullptr, AF_UNSPEC,
                              api.cupsEncryption(), 1, connectMs, nullptr);
    if (c.http == nullptr)
        return false;
    api.httpSetTimeout(c.http, waitStep, keepWaiting, &c);
    return true;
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

void copyName(const char* from, char (&to)[128]) {
    std::size_t n = std::strlen(from);
    if (n >= sizeof to)
        n = sizeof to - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// ---- The destination --------------------------------------------------------------

struct Destination {
    QueueInfo info{QueueState::noAnswer, false};
    char name[128] = {}; // as the scheduler spells it
    pageFit::Paper paper = pageFit::a4;
};

// The paper of a media name (PWG, as the scheduler gives media-default, or a
// PPD name); A4 when it is not known.
pageFit::Paper paperOf(const char* media) {
    pwg_media_t* m = media == nullptr ? nullptr : api.pwgMediaForPWG(media);
    if (m == nullptr && media != nullptr)
        m = api.pwgMediaForPPD(media);
    if (m == nullptr || m->width <= 0 || m->length <= 0)
        return pageFit::a4;
    // Hundredths of a millimetre to points.
    double width = m->width * 72.0 / 2540, length = m->length * 72.0 / 2540;
    return width <= length ? pageFit::Paper{width, length} : pageFit::Paper{length, width};
}

// The address of a queue as the scheduler takes it in a request.
void queueUri(const char* name, char (&uri)[1024]) {
    api.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", name);
}

// The state, name and paper of a destination by its name, in one request.
// (cupsGetNamedDest would look for a name that the scheduler does not know by
// browsing the network, and does not give the paper.)
Destination askNamed(Connection& c, const char* name) {
    Destination d;
    char uri[1024];
    queueUri(name, uri);
    ipp_t* request = api.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-name", "printer-state",
                                         "printer-is-accepting-jobs", "media-default"};
    api.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      sizeof wanted / sizeof wanted[0], nullptr, wanted);
    ipp_t* response = api.cupsDoRequest(c.http, request, "/");
    if (response == nullptr || api.ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        d.info = {noAnswer(c) ? QueueState::noAnswer : QueueState::notFound, false};
        if (response != nullptr)
            api.ippDelete(response);
        return d;
    }
    d.info = {QueueState::idle, true};
    if (ipp_attribute_t* a = api.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        int state = api.ippGetInteger(a, 0);
        if (state == IPP_PSTATE_PROCESSING)
            d.info.state = QueueState::processing;
        else if (state == IPP_PSTATE_STOPPED)
            d.info.state = QueueState::stopped;
    }
    if (ipp_attribute_t* a =
            api.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        d.info.acceptingJobs = api.ippGetBoolean(a, 0) != 0;
    ipp_attribute_t* printerName = api.ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    const char* spelled = printerName != nullptr ? api.ippGetString(printerName, 0, nullptr) : name;
    copyName(spelled != nullptr ? spelled : name, d.name);
    ipp_attribute_t* media = api.ippFindAttribute(response, "media-default", IPP_TAG_ZERO);
    d.paper = paperOf(media != nullptr ? api.ippGetString(media, 0, nullptr) : nullptr);
    api.ippDelete(response);
    return d;
}

// What the scheduler says of the queue (empty: the default destination).
Destination ask(Connection& c, bool loaded, const char* queue) {
    Destination d;
    if (!loaded) {
        d.info = {QueueState::noLibrary, false};
        return d;
    }
    if (!connect(c))
        return d; // no answer
    if (queue[0] != '\0')
        return askNamed(c, queue);
    // The default as lp settles it: LPDEST, PRINTER, the lpoptions files,
    // then the scheduler's default.
    cups_dest_t* dest = api.cupsGetNamedDest(c.http, nullptr, nullptr);
    if (dest == nullptr) {
        d.info = {noAnswer(c) ? QueueState::noAnswer : QueueState::notFound, false};
        return d;
    }
    char name[128];
    copyName(dest->name, name);
    api.cupsFreeDests(1, dest);
    return askNamed(c, name);
}

// ---- The pipes ----------------------------------------------------------------------

// Reads exactly `size` bytes; false at the end of the pipe or after idleMs of
// nothing.
bool readAll(int fd, void* to, std::size_t size) {
    auto* p = static_cast<char*>(to);
    while (size > 0) {
        pollfd w{fd, POLLIN, 0};
        int ready = poll(&w, 1, idleMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        ssize_t r = read(fd, p, size);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        size -= static_cast<std::size_t>(r);
    }
    return true;
}

void send(int fd, const Reply& reply) {
    // One record is less than a pipe's atomic write.
    static_assert(sizeof(Reply) <= 512);
    while (write(fd, &reply, sizeof reply) < 0 && errno == EINTR) {
    }
}

// ---- The job ----------------------------------------------------------------------

struct Asked {
    Destination destination;
    char queue[128] = {};
    long at = -1;
} lastAsked;

// A state asked for this queue a moment ago (the printer check just before
// the print) serves the job too.
constexpr long freshMs = 2000;

Destination destinationFor(Connection& c, bool loaded, const char* queue) {
    if (lastAsked.at >= 0 && nowMs() - lastAsked.at < freshMs &&
        std::strcmp(lastAsked.queue, queue) == 0)
        return lastAsked.destination;
    return ask(c, loaded, queue);
}

void cancel(const char* queue, int id) {
    // The job's own connection is in the middle of a request.
    Connection c;
    if (connect(c)) {
        api.cupsCancelJob2(c.http, queue, id, 0);
        disconnect(c);
    }
}

std::uint8_t sendError(const Connection& c) {
    return noAnswer(c) ? dosError::driveNotReady : dosError::writeFault;
}

// Makes the job on the queue: its id, or 0. (cupsCreateJob would ask the
// scheduler for the queue once more first.)
int createJob(Connection& c, const char* queue, const char* title, int optionCount,
              cups_option_t* options) {
    char uri[1024], resource[256];
    queueUri(queue, uri);
    std::snprintf(resource, sizeof resource, "/printers/%s", queue);
    ipp_t* request = api.ippNewRequest(IPP_OP_CREATE_JOB);
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     api.cupsUser());
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title);
    api.cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    api.cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    ipp_t* response = api.cupsDoRequest(c.http, request, resource);
    int id = 0;
    if (response != nullptr && api.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE)
        if (ipp_attribute_t* a = api.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            id = api.ippGetInteger(a, 0);
    if (response != nullptr)
        api.ippDelete(response);
    return id;
}

// Makes the job and sends its document; the reply `done` follows.
void runJob(Connection& c, bool loaded, const Request& job, std::string& document,
            int replies) {
    Reply done{};
    done.kind = ReplyKind::done;
    Destination d = destinationFor(c, loaded, job.queue);
    switch (d.info.state) {
    case QueueState::noLibrary:
    case QueueState::noAnswer:
        done.error = dosError::driveNotReady;
        return send(replies, done);
    case QueueState::notFound:
        done.error = dosError::writeFault;
        return send(replies, done);
    case QueueState::stopped:
        // A paused queue would hold the job without a word; the teacher must
        // know it is not printed. A queue that rejects jobs is left to refuse it.
        done.error = dosError::driveNotReady;
        return send(replies, done);
    case QueueState::idle:
    case QueueState::processing:
        break;
    }

    int optionCount = 0;
    cups_option_t* options = nullptr;
    std::size_t size = document.size();
    const char* format = CUPS_FORMAT_PDF;
    if (job.document == cupsPrinter::Document::text) {
        format = CUPS_FORMAT_TEXT;
        size = pageFit::withoutTrailingLineEnd(document);
        pageFit::Measure m;
        pageFit::measure(m, {document.data(), size}, job.utf8);
        done.fit = pageFit::fitPage(m.widest, job.pageLength, d.paper);
        done.fitted = true;
        char text[256];
        if (pageFit::jobOptions(done.fit, text, sizeof text) > 0)
            optionCount = api.cupsParseOptions(text, 0, &options);
    }

    int id = createJob(c, d.name, job.title, optionCount, options);
    api.cupsFreeOptions(optionCount, options);
    if (id == 0) {
        done.error = sendError(c);
        return send(replies, done);
    }
    Reply made{};
    made.kind = ReplyKind::made;
    made.jobId = id;
    std::memcpy(made.queue, d.name, sizeof made.queue);
    send(replies, made);

    bool sent = api.cupsStartDocument(c.http, d.name, id, job.title, format, 1) ==
                HTTP_STATUS_CONTINUE;
    constexpr std::size_t step = 65536;
    for (std::size_t at = 0; sent && at < size; at += step)
        sent = api.cupsWriteRequestData(c.http, document.data() + at,
                                        size - at < step ? size - at : step) ==
               HTTP_STATUS_CONTINUE;
    if (sent && api.cupsFinishDocument(c.http, d.name) > IPP_STATUS_OK_EVENTS_COMPLETE)
        sent = false;
    if (!sent) {
        done.error = sendError(c);
        disconnect(c);
        cancel(d.name, id);
    }
    send(replies, done);
}

} // namespace

void serve(int requests, int replies) {
    bool loaded = loadLibrary();
    Connection c;
    Request r;
    while (readAll(requests, &r, sizeof r)) {
        r.queue[sizeof r.queue - 1] = '\0';
        r.title[sizeof r.title - 1] = '\0';
        if (r.command == Command::status) {
            Reply reply{};
            reply.kind = ReplyKind::status;
            lastAsked.destination = ask(c, loaded, r.queue);
            std::memcpy(lastAsked.queue, r.queue, sizeof lastAsked.queue);
            lastAsked.at = nowMs();
            reply.info = lastAsked.destination.info;
            send(replies, reply);
            // Without an answer the connection is of no more use.
            if (reply.info.state == QueueState::noAnswer)
                disconnect(c);
        } else if (r.command == Command::cancel) {
            if (loaded)
                cancel(r.queue, r.jobId);
            Reply reply{};
            reply.kind = ReplyKind::done;
            send(replies, reply);
            break;
        } else if (r.command == Command::job) {
            // The document is collected whole: the page that fits it is asked
            // for when the job is made.
            std::string document;
            Request piece;
            bool whole = false;
            while (readAll(requests, &piece, sizeof piece)) {
                if (piece.command == Command::end) {
                    whole = true;
                    break;
                }
                if (piece.command != Command::piece)
                    break;
                std::size_t at = document.size();
                document.resize(at + piece.size);
                if (!readAll(requests, document.data() + at, piece.size))
                    break;
            }
            if (whole)
                runJob(c, loaded, r, document, replies);
            break;
        }
    }
    disconnect(c);
    _exit(0);
}

} // namespace cupsClient
