#include "files/devices/devices.h"

#include "host/host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "files/devices/cups_printer.h"
#include "files/devices/device_settings.h"
#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/output_guard.h"
#include "files/output_mode.h"
#include "files/platform_settings.h"
#include "files/devices/print_command.h"
#include "i18n/messages.h"

namespace {

// The one device output that is open, and what is behind it.
struct OpenDevice {
    int fd = -1;
    pid_t child = -1; // the command reading the pipe, or -1
    bool serial = false;
    Sink sink = Sink::port; // Sink::cups: a CUPS job (files/devices/cups_printer.h), fd is cupsHandle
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

// The lines of the report's page, for a CUPS job's page.
std::uint8_t jobPageLength = 0;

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

// Opens a device node for writing without waiting on it (a serial line
// without carrier, a FIFO without reader) and creates or empties a file. The
// descriptor stays non-blocking: writeDeviceOutput waits for room itself.
// A path under /dev and a node that is not a file are a printer's port.
std::uint8_t openPath(std::string_view text, int& fd, Sink& sink) {
    char path[4096];
    if (!targetText(text, path))
        return dosError::pathNotFound;
    // A report would empty the list or the settings and put itself there.
    // A link is written at what it leads to; one that leads nowhere, or
    // that another account put there, is not followed.
    if (keptFileAt(path) != KeptFile::none || danglingLink(path) || foreignLink(path))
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
    // A report holds grades: a new file is no more open than their list.
    int f = open(path, flags, newOutputMode(path));
    if (f < 0)
        return node ? deviceErrorFromErrno(errno) : dosErrorFromErrno(errno, true);
    if (isatty(f)) {
        setRawSerial(f);
        openDevice.serial = true;
    }
    fd = f;
    return 0;
}

// Starts kwanto-list's report on the list that will come on its standard
// input, named after the list, to the file or the CUPS queue of the setting.
// The arguments go to it as they are, never through a shell.
std::uint8_t startPdfMaker(PdfTarget pdf, int& fd, pid_t& child) {
    char program[4096], where[4096 + 16];
    if (!companionPath("kwanto-list", program))
        return dosError::fileNotFound;
    // Without its PDF part kwanto-list refuses the report (a failed print,
    // as any failed PDF); its reason would go nowhere, as its output does,
    // so the program says after its end what to install.
    if (!pdfMakerInstalled(program))
        hostNoteForEnd(_("The PDF report is not installed: install the package kwanto-pdf."));
    char name[sizeof jobTitle.text + 1];
    std::memcpy(name, jobTitle.text, jobTitle.length);
    name[jobTitle.length] = '\0';
    char report[] = "report", stdinName[] = "-", nameOption[] = "--name", output[] = "-o";
    char* argv[] = {program, report, stdinName, nameOption, name, output, where, nullptr};
    if (pdf.cups) {
        if (pdf.text.size() + 9 > sizeof where)
            return dosError::pathNotFound;
        // --print=QUEUE, or --print alone for the default destination.
        std::memcpy(where, "--print=", 8);
        std::memcpy(where + 8, pdf.text.data(), pdf.text.size());
        where[8 + pdf.text.size()] = '\0';
        if (pdf.text.empty())
            where[7] = '\0';
        argv[5] = where;
        argv[6] = nullptr;
    } else {
        char path[4096];
        if (!targetText(pdf.text, path))
            return dosError::pathNotFound;
        // The PDF would empty the list or the settings and put itself there.
        if (keptFileAt(path) != KeptFile::none)
            return dosError::accessDenied;
        std::memcpy(where, path, std::strlen(path) + 1);
    }
    if (jobTitle.length == 0) {
        argv[3] = argv[5];
        argv[4] = argv[6];
        argv[5] = argv[7];
        argv[6] = nullptr;
    }
    return startPrintProgram(argv, fd, child);
}

} // namespace

bool deviceOutputIsPdf() {
    return openDevice.fd >= 0 && openDevice.sink == Sink::pdf;
}

Sink openDeviceSink() {
    return openDevice.sink;
}

Charset reportCharset(Sink sink) {
    Charset chosen = sink == Sink::port ? Charset::cp437 : Charset::utf8;
    const char* forced = platformSetting(Setting::reportCharset);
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
    if (!target.command && parseCupsSetting(target.text, queue)) {
        // A job that CUPS refuses is told at its end (closeDeviceOutput).
        char title[sizeof jobTitle.text * 3];
        std::size_t n = charset::cp437ToUtf8({jobTitle.text, jobTitle.length}, title, sizeof title);
        cupsPrinter::openJob(queue, {title, n}, cupsPrinter::Document::text,
                             reportCharset(Sink::cups) == Charset::utf8, jobPageLength);
        openDevice.sink = Sink::cups;
        openDevice.fd = fd = cupsHandle;
        return 0;
    }
    std::uint8_t result = 0;
    PdfTarget pdf;
    if (!target.command && parsePdfSetting(target.text, pdf)) {
        openDevice.sink = Sink::pdf;
        pid_t child = -1;
        result = startPdfMaker(pdf, fd, child);
        if (result == 0)
            openDevice.child = child;
    } else if (target.command) {
        openDevice.sink = Sink::command;
        pid_t child = -1;
        result = startPrintCommand(target.text, fd, child);
        if (result == 0)
            openDevice.child = child;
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

std::uint8_t writeDeviceOutput(int fd, const char* bytes, std::size_t count) {
    if (openDevice.sink == Sink::cups && fd == cupsHandle) {
        // Told to stop: the job is abandoned, and the scheduler drops it.
        if (hostStopPending())
            return dosError::writeFault;
        cupsPrinter::writeJob(bytes, count);
        return 0;
    }
    return writeWaiting(fd, bytes, count);
}

std::uint8_t writeWaiting(int fd, const char* bytes, std::size_t count) {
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

void setPrintJobPageLength(std::uint8_t lines) {
    jobPageLength = lines;
}

void setPrintJobTitle(std::string_view title) {
    jobTitle.length = title.size() < sizeof jobTitle.text ? title.size() : sizeof jobTitle.text;
    title.copy(jobTitle.text, jobTitle.length);
}
