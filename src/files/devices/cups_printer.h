#pragma once
// The printer as a CUPS destination, reached through libcups: the queue's
// state as a BIOS printer status byte, and a report sent as one print job.
//
// Every exchange with the scheduler runs in a child process
// (files/devices/cups_client.h) that loads libcups with dlopen; the program
// itself never loads it, so a run that prints keeps its memory as it was
// and a scheduler that never answers cannot hold it. The program waits for
// the child's answer up to a deadline on the whole exchange (Deadlines:
// statusMs for the state, jobMs and more for a large document) and kills it
// at once when it is told to stop. The scheduler is the one that libcups finds
// (CUPS_SERVER, client.conf, the local socket); the default destination is
// the one `lp` uses (LPDEST, PRINTER, lpoptions, the scheduler's default).
//
// The BIOS status that each state of the destination gives (bits: 0x01
// time-out, 0x08 transfer error, 0x10 selected, 0x20 out of paper or no
// printer, 0x80 not busy; ready is 0x10 set and 0x01, 0x08, 0x20 clear):
//
//   idle and accepting jobs                     0x90  ready
//   printing (processing) and accepting jobs    0x10  ready, busy
//   stopped (paused)                            0x80  "Printer off-line"
//   rejecting jobs                              0x98  "Fout in overdracht"
//   stopped and rejecting jobs                  0x88  both of the above
//   no such queue, no default destination,
//   or libcups.so.2 cannot be loaded            0x30  "Geen papier/Geen printer"
//   the scheduler does not answer               0x01  "Printer time-out" and
//                                                     "Printer off-line"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cupsPrinter {

// What the scheduler says of a destination.
enum class QueueState : std::uint8_t {
    noLibrary, // libcups.so.2 could not be loaded
    noAnswer,  // no scheduler, or it did not answer in time
    notFound,  // no such queue, or no default destination
    idle,
    processing,
    stopped,
};

struct QueueInfo {
    QueueState state;
    bool acceptingJobs;
};

// The deadlines of an exchange with the scheduler, in milliseconds: the
// queue's state; a job from the end of its document, and one more second
// for every jobBytesPerSecond of it; and the silence after which the child
// gives up on a scheduler that took the connection but says nothing
// (files/devices/cups_client.cpp), shorter than the state's deadline so that
// silence is told by the child before the program's own deadline ends it.
// The program keeps them as they are here; its tests of schedulers that
// never answer shorten them, so that each such wait costs a second or two.
struct Deadlines {
    int statusMs = 5000;
    int jobMs = 10000;
    int silenceMs = 3000;
};
extern Deadlines deadlines;
constexpr int jobBytesPerSecond = 16384;

// What a job's document is.
enum class Document : std::uint8_t {
    // The text report: the page is fitted to it (files/devices/page_fit.h),
    // and the line end after its closing form feed is left out.
    text,
    pdf, // a PDF, as it is
};

std::uint8_t biosStatus(QueueInfo info);

// Asks the scheduler about the queue (empty: the default destination).
QueueInfo queryQueue(std::string_view queue);

// The BIOS printer status of the queue: biosStatus(queryQueue(queue)).
std::uint8_t printerStatus(std::string_view queue);

// Print jobs. One job at a time.
//
// openJob starts the job for the queue with the title (UTF-8; cut to what
// the job name holds); a text is UTF-8 (`utf8`) or one byte a character,
// and its page holds `pageLength` lines (0: no page length). The document
// is collected as it is written and goes to the scheduler at closeJob,
// when the page that fits it is known. openJob never fails by itself: a
// job that cannot be made, or a queue that is paused, where the job would
// only wait without a word, is told by closeJob. So a failed print is
// reported at its end, as a print command that fails. A text that does not
// fit the paper at a readable size is printed at the smallest, and a line
// after the program's end says so (hostNoteForEnd).
void openJob(std::string_view queue, std::string_view title, Document document = Document::text,
             bool utf8 = true, std::uint8_t pageLength = 0);
bool jobOpen();
// Adds the bytes to the job's document.
void writeJob(const char* bytes, std::size_t count);
// Ends the job: 0 when the scheduler took the whole document, else a DOS
// error number: 21 (not ready) when libcups cannot be loaded, the scheduler
// does not answer (by the deadline) or the queue is paused; 29 (write
// fault) when the queue is unknown, CUPS refuses or breaks off the job, or
// the program is told to stop meanwhile. A job whose document was cut off is
// cancelled, so nothing half is printed.
std::uint8_t closeJob();
// Ends the job without sending its document (the program was told to stop):
// nothing is printed. Gives 29.
std::uint8_t abandonJob();

} // namespace cupsPrinter
