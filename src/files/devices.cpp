#include "files/devices.h"

#include "files/dos_files.h"

// Until the printer side is wired to the host, device names are recognised
// but not reachable: opening one reports that the device is not ready.

bool isDeviceName(std::string_view name) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    std::size_t end = name.find_first_of(".:");
    std::string_view base = name.substr(0, end);
    char b[5] = {};
    if (base.size() < 3 || base.size() > 4) return false;
    for (std::size_t i = 0; i < base.size(); ++i) b[i] = upper(base[i]);
    std::string_view u(b, base.size());
    if (u == "PRN" || u == "AUX" || u == "NUL" || u == "CON") return true;
    return base.size() == 4 && (u.substr(0, 3) == "LPT" || u.substr(0, 3) == "COM") && b[3] >= '1' &&
           b[3] <= '9';
}

std::uint8_t openDeviceOutput(std::string_view, int& fd) {
    fd = -1;
    return dosError::driveNotReady;
}

std::uint8_t closeDeviceOutput(int) { return 0; }

std::uint8_t printerPortStatus(std::uint16_t) { return 0x30; }
