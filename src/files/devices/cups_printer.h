#pragma once
// The printer as a CUPS destination, reached through libcups: the queue's
// state as a BIOS printer status byte, and a report sent as one print job
// whose text is streamed to the scheduler while it is written.
//
// libcups is loaded with dlopen when the first print needs it, never at
// start-up: it brings GnuTLS, Kerberos and Avahi with it, which a run that
// prints nothing should not pay for. The scheduler is the one that libcups
// finds (CUPS_SERVER, client.conf, the local socket); the default
// destination is the one `lp` uses (LPDEST, PRINTER, lpoptions, the
// scheduler's default).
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

std::uint8_t biosStatus(QueueInfo info);

// Asks the scheduler about the queue (empty: the default destination).
QueueInfo queryQueue(std::string_view queue);

// The BIOS printer status of the queue: biosStatus(queryQueue(queue)).
std::uint8_t printerStatus(std::string_view queue);

// Print jobs. One job at a time; the text is UTF-8.
//
// openJob asks the scheduler for the destination and creates the job with
// the title (UTF-8; cut to what the job name holds). It never fails by
// itself: a job that cannot be made, or a queue that is paused, where the
// job would only wait without a word, is remembered, what is written is then
// dropped, and closeJob gives the error. So a failed print is reported at its
// end, as a print command that fails.
// The document is plain text unless `format` names another MIME type
// ("application/pdf").
void openJob(std::string_view queue, std::string_view title, const char* format = "text/plain");
bool jobOpen();
// Sends the bytes on as part of the job's one document.
void writeJob(const char* bytes, std::size_t count);
// Ends the job: 0 when the scheduler took the whole document, else a DOS
// error number: 21 (not ready) when libcups cannot be loaded, the scheduler
// does not answer or the queue is paused; 29 (write fault) when the queue is
// unknown or CUPS refuses or breaks off the job. A job whose document was cut
// off is cancelled, so nothing half is printed.
std::uint8_t closeJob();
// Ends the job without finishing its document (the program was told to stop):
// it is cancelled, nothing is printed. Gives 29.
std::uint8_t abandonJob();

} // namespace cupsPrinter
