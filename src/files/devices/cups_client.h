#pragma once
// The side of CUPS printing that talks to the scheduler, run in a child
// process of its own (files/devices/cups_printer.cpp starts it): libcups is
// loaded there and nowhere else, so its memory and its waits stay out of the
// program, which kills the child at a deadline or a stop whatever the
// scheduler does. The two sides speak in the fixed records below, over a
// pipe each way; both are the same program, so the records go as they are.
//
// A child serves status questions until it is told of a job; the job's
// document follows in pieces, and at its end the child sends it in one go,
// with the page fitted to it (files/devices/page_fit.h), and ends.

#include <cstddef>
#include <cstdint>

#include "files/devices/cups_printer.h"
#include "files/devices/page_fit.h"

namespace cupsClient {

enum class Command : std::uint8_t {
    status, // the queue's state
    job,    // a job for the queue; its pieces follow
    piece,  // `size` bytes of the document follow the record
    end,    // the document is whole: send it
    cancel, // cancel job `jobId` of queue `queue`
};

struct Request {
    Command command;
    cupsPrinter::Document document;
    bool utf8;               // the text's character set: UTF-8, or one byte a character
    std::uint8_t pageLength; // lines of the report's page; 0 for none
    std::uint32_t size;      // of a piece
    int jobId;
    char queue[128]; // empty: the default destination
    char title[256];
};

enum class ReplyKind : std::uint8_t {
    status, // `info`
    made,   // the job was made: `jobId` on queue `queue`
    done,   // the job ended: `error` (0 or a DOS error), and `fit` for a text
};

struct Reply {
    ReplyKind kind;
    std::uint8_t error;
    bool fitted;
    cupsPrinter::QueueInfo info;
    int jobId;
    pageFit::Fit fit;
    char queue[128];
};

// How long a child waits for the next request before it ends by itself.
constexpr int idleMs = 3000;

// Serves the requests read from `requests` until it is told to end (end of
// the pipe, a job done, the idle time); never returns.
[[noreturn]] void serve(int requests, int replies);

} // namespace cupsClient
