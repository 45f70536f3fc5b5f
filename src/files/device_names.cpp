#include "files/device_names.h"

#include "files/charset.h"
#include "files/dos_errors.h"

std::string_view deviceBase(std::string_view name, char (&buf)[5]) {
    std::string_view base = name.substr(0, name.find_first_of(".:"));
    if (base.size() > 4)
        return {};
    for (std::size_t i = 0; i < base.size(); ++i)
        buf[i] = charset::upperAscii(base[i]);
    return {buf, base.size()};
}

bool isDeviceName(std::string_view name) {
    char b[5] = {};
    std::string_view u = deviceBase(name, b);
    if (u == "PRN" || u == "AUX" || u == "NUL" || u == "CON")
        return true;
    return u.size() == 4 && (u.substr(0, 3) == "LPT" || u.substr(0, 3) == "COM") && b[3] >= '1' &&
           b[3] <= '9';
}

std::uint8_t deviceOpenError(std::string_view name) {
    char b[5] = {};
    std::string_view u = deviceBase(name, b);
    // A name that is no device, such as LIST.TXT, gets driveNotReady too.
    bool fitted = u == "PRN" || u == "LPT1" || u == "AUX" || u == "COM1" || u == "NUL";
    return fitted ? 0 : dosError::driveNotReady; // CON is the screen; other ports are not fitted
}
