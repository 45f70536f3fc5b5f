#include "files/devices/printer_status.h"

#include "host/host.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "files/devices/cups_printer.h"
#include "files/devices/print_command.h"

namespace {

// Character device majors of the Linux printer drivers.
constexpr unsigned parportPrinterMajor = 6;
constexpr unsigned usbPrinterMajor = 180;

constexpr std::uint8_t statusReady = 0x90;     // selected, not busy
constexpr std::uint8_t statusNoPrinter = 0x30; // selected bit and paper out

} // namespace

std::uint8_t biosStatusFromParallel(int lpStatus) {
    return static_cast<std::uint8_t>((lpStatus & 0xF8) ^ 0x48);
}

std::uint8_t biosStatusFromUsb(int lpStatus) {
    return static_cast<std::uint8_t>(((lpStatus & (LP_PERRORP | LP_POUTPA | LP_PSELECD)) ^ 0x08) |
                                     0x80);
}

bool parsePrinterStatus(std::string_view text, std::uint8_t& status) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 8)
        return false;
    // No sign and no blanks: from_chars takes neither for an unsigned number.
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [stop, err] = std::from_chars(text.data(), end, value, base);
    if (err != std::errc{} || stop != end || value > 255)
        return false;
    status = static_cast<std::uint8_t>(value);
    return true;
}

std::uint8_t targetStatus(DeviceTarget target) {
    if (target.command)
        return commandFound(target.text) ? statusReady : statusNoPrinter;
    std::string_view queue;
    if (parseCupsSetting(target.text, queue))
        return cupsPrinter::printerStatus(queue);
    // The PDF maker: ready when kwanto-list is there and its file or queue is.
    PdfTarget pdf;
    if (parsePdfSetting(target.text, pdf)) {
        char maker[4096];
        if (!companionPath("kwanto-list", maker))
            return statusNoPrinter;
        if (pdf.cups)
            return cupsPrinter::printerStatus(pdf.text);
        target.text = pdf.text;
    }

    char path[4096];
    if (!targetText(target.text, path))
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
