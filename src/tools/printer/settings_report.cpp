#include "tools/printer/settings_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "files/devices/device_settings.h"
#include "printing/printer_settings.h"
#include "tools/printer/output_check.h"
#include "tools/printer/settings_file.h"

namespace fs = std::filesystem;

namespace {

// The bytes with control characters and bytes above 126 escaped (\e, \xHH),
// so that none reaches the terminal as it is. A backslash is doubled only
// where it is the escape of --init; a name shows it as the file holds it.
std::string shown(std::string_view bytes, bool doubleBackslash = false) {
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c == 27) {
            out += "\\e";
        } else if (c == '\\' && doubleBackslash) {
            out += "\\\\";
        } else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A device setting as kwanto takes it (files/devices/device_settings.h), and where it
// comes from.
std::string settingFrom(const char* name, std::string_view setting) {
    const char* v = std::getenv(name);
    bool given = v != nullptr && *v != '\0';
    return shown(setting) + (given ? std::string("  (from ") + name + ")"
                                   : std::string("  (default; set ") + name + " to change)");
}

} // namespace

void showSettings() {
    std::optional<fs::path> drive = settingsPath();
    std::optional<std::string> file;
    fs::path path;
    int readError = 0;
    if (drive) {
        path = *drive;
        file = readSettingsFile(path, readError);
    }
    std::cout << "Printer settings of kwanto\n";
    SettingsValues v;
    if (!drive) {
        std::cout << "  settings file  none: neither KWANTO_DRIVE_C nor HOME is set, so there is "
                     "no drive C:\n"
                  << "                 (the defaults of the parallel printer apply)\n";
    } else if (!file) {
        std::cout << "  settings file  " << shown(path.string())
                  << (readError == ENOENT || readError == ENOTDIR
                          ? std::string(" not found")
                          : std::string(" cannot be read: ") + readErrorText(readError))
                  << "\n"
                  << "                 (the defaults of the parallel printer apply)\n";
    } else {
        std::cout << "  settings file  " << shown(path.string()) << "\n";
        v = settingsOf(*file);
        if (file->size() < settingsOffset::fileSize)
            std::cout << "                 (" << file->size()
                      << " bytes: the bytes past its end count as 0)\n";
    }
    const std::uint8_t port = v.port, page = v.pageLength, top = v.top, bottom = v.bottom;
    const std::uint8_t left = v.left, lineEndCode = v.lineEnd;
    const std::string& init = v.init;
    const char* portName = port == 0   ? "parallel (PRN)"
                           : port == 1 ? "serial (AUX)"
                                       : "file or device";
    std::string device = port == 0 ? "PRN" : port == 1 ? "AUX" : v.device;
    std::cout << "  port           " << portName << " (kind " << int(port) << ")\n";
    std::cout << "  output         "
              << (device.empty() ? "(no name: printing fails)" : shown(device)) << "\n";
    if (port >= 2 && isBareFileName(device))
        std::cout
            << "                 (a bare name is a file in the current directory of kwanto)\n";
    int perPage = page - top - bottom;
    std::cout << "  page length    " << int(page) << " lines";
    if (perPage > 0)
        std::cout << " (a page-break mark every " << perPage << " report lines)\n";
    else
        std::cout << " (no page breaks)\n";
    std::cout << "  margins        top " << int(top) << ", bottom " << int(bottom) << ", left "
              << int(left) << (left > 50 ? " (50 count)" : "") << "\n";
    std::cout << "  init text      " << (init.empty() ? "(none)" : shown(init, true)) << "\n";
    const char* ends[] = {"CR", "CR LF", "CR LF LF"};
    std::cout << "  line end       "
              << (lineEndCode <= 2 ? ends[lineEndCode]
                                   : "code " + std::to_string(lineEndCode) + ": none set, CR LF")
              << "\n";
    std::cout << "PRN goes to      " << settingFrom("KWANTO_PRN", prnSetting()) << "\n";
    std::string_view queue;
    if (parseCupsSetting(prnSetting(), queue))
        std::cout << "                 "
                  << (queue.empty() ? std::string("the default destination of CUPS")
                                    : "the CUPS queue " + shown(queue))
                  << "\n";
    std::cout << "AUX goes to      " << settingFrom("KWANTO_AUX", auxSetting()) << "\n";
    const char* status = std::getenv("KWANTO_PRN_STATUS");
    if (status != nullptr && *status != '\0')
        std::cout << "printer status   " << status << "  (from KWANTO_PRN_STATUS)\n";
}
