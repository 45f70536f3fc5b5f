#include "tools/list/commands/report_command.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "files/devices/cups_printer.h"
#include "gradelist/gradelist.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/commands/print_date.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/lists/list_access.h"
#include "tools/list/text/messages.h"
#include "tools/list/lists/output_file.h"
#include "tools/list/report/report_pdf.h"

namespace {

// The largest list the program reads is well under a megabyte; standard
// input is not taken past this, so a stream without end cannot fill memory.
constexpr std::size_t standardInputLimit = 16u << 20;

// The list on standard input, read by the program's reader as its file
// `name` would be read: from memory, so that nothing of it is left anywhere
// when the command is stopped. 0 or the exit status after the reason was
// told.
int loadStandardInput(const std::string& name) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            tell(fill(_("standard input: {1}"), {std::strerror(errno)}));
            return 2;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > standardInputLimit) {
            tell(_("standard input: more than 16 MB, which is no grade list"));
            return 2;
        }
    }
    return loadListBytes(name, bytes, _("standard input"));
}

// Why the queue cannot take the job now, or "" when it is ready: the
// readiness of the program's CUPS printer (files/devices/cups_printer.h).
std::string notReady(const std::string& queue) {
    cupsPrinter::QueueInfo info = cupsPrinter::queryQueue(queue);
    std::string name = queue.empty() ? std::string(_("the default printer")) : queue;
    switch (info.state) {
    case cupsPrinter::QueueState::noLibrary:
        return _("libcups.so.2 cannot be loaded (install libcups2)");
    case cupsPrinter::QueueState::noAnswer:
        return _("the print scheduler (CUPS) does not answer");
    case cupsPrinter::QueueState::notFound:
        return queue.empty() ? _("there is no default printer")
                             : fill(_("there is no printer {1}"), {queue});
    case cupsPrinter::QueueState::stopped:
        return fill(_("{1} is paused (cupsenable resumes it)"), {name});
    case cupsPrinter::QueueState::idle:
    case cupsPrinter::QueueState::processing:
        break;
    }
    if (!info.acceptingJobs)
        return fill(_("{1} rejects jobs (cupsaccept lets it take them)"), {name});
    return "";
}

// Sends the PDF as one job; 0 or the exit status after the reason was told.
int printPdf(const std::string& queue, const std::string& pdf) {
    std::string why = notReady(queue);
    if (why.empty()) {
        cupsPrinter::openJob(queue, std::string(gradeList.fileName.view()),
                             cupsPrinter::Document::pdf);
        cupsPrinter::writeJob(pdf.data(), pdf.size());
        std::uint8_t error = cupsPrinter::closeJob();
        if (error == 0)
            return 0;
        why = fill(_("the job was not taken (DOS error {1})"), {std::to_string(error)});
    }
    tell(fill(_("{1}; nothing is printed"), {why}));
    return 1;
}

} // namespace

int runReport(const ListCommand& c) {
    const std::string& list = c.args[0];
    bool toStdout = c.output == "-";
    if (toStdout && ::isatty(1)) {
        tell(_("a PDF is not written to a terminal: give -o FILE.pdf"));
        return 2;
    }
    // The output is never a list, its .BAK or the settings, whatever name
    // or link leads there: asked before the list is read and again before
    // the PDF is written, as the export does.
    std::string listDir = list == "-" ? std::string(".") : placeOf(list).dir;
    bool toFile = !c.output.empty() && !toStdout;
    if (toFile) {
        if (std::string refusal = outputRefusal(c.output, listDir); !refusal.empty()) {
            tell(fill(_("{1}: a report never goes over {2}; nothing is written"),
                      {c.output, refusal}));
            return 1;
        }
    }
    int status = list == "-" ? loadStandardInput(c.listName.empty() ? "KL_____.SDF" : c.listName)
                             : loadList(list);
    if (status != 0)
        return status;

    ReportOptions options;
    options.paper = c.paper == "letter" ? Paper::letter : Paper::a4;
    options.printDate = printDate();
    std::string pdf;
    std::string why = reportPdf(classSheet(), options, pdf);
    if (!why.empty()) {
        tell(fill(_("the PDF cannot be made: {1}"), {why}));
        return 2;
    }
    if (toStdout) {
        if (!writeAll(1, pdf)) {
            tell(fill(_("standard output: {1}"), {std::strerror(errno)}));
            return 2;
        }
    } else if (toFile) {
        if (std::string refusal = outputRefusal(c.output, listDir); !refusal.empty()) {
            tell(fill(_("{1}: a report never goes over {2}; nothing is written"),
                      {c.output, refusal}));
            return 1;
        }
        // Written beside the old file and renamed over it when whole, as the
        // export writes its file.
        if (std::string failure = writeOutputFile(c.output, pdf); !failure.empty()) {
            tell(fill("{1}: {2}", {c.output, failure}));
            return 2;
        }
    }
    if (c.print)
        return printPdf(c.queue, pdf);
    return 0;
}
