#include "tools/printer/output_check.h"

#include <cstdio>
#include <string_view>

#include "files/device_names.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/output_guard.h"
#include "tools/printer/failure.h"

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool hasDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// After the drive and the folders.
std::string_view lastPart(std::string_view name) {
    std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

[[noreturn]] void refuse(const std::string& name, const std::string& reason, std::uint8_t error) {
    char number[4];
    std::snprintf(number, sizeof number, "%3u", static_cast<unsigned>(error));
    fail("--device " + name + ": " + reason + " (Fout nr. " + number + ")");
}

} // namespace

void checkOutputName(const std::string& name) {
    KeptFile kept = keptFileByName(lastPart(name));
    if (kept != KeptFile::none)
        refuse(name, std::string(keptFileReason(kept)) + "; kwanto does not print over it",
               dosError::accessDenied);
    if (isDeviceName(name)) {
        if (std::uint8_t e = deviceOpenError(name))
            refuse(name, "kwanto prints to PRN, AUX or NUL; there is no such device", e);
        return;
    }
    if (hasDrive(name) || (!name.empty() && isSeparator(name[0]))) {
        HostPath path;
        std::uint8_t e = hostPathOf(name, PathLookup::create, path);
        if (e == dosError::invalidDrive)
            refuse(name,
                   hasDrive(name) && name[0] != 'c' && name[0] != 'C'
                       ? "kwanto has no drive but C:"
                       : "there is no drive C: (set KWANTO_DRIVE_C)",
                   e);
        if (e != 0)
            refuse(name, "no such folder on drive C:, or a character DOS refuses in a name", e);
        return;
    }
    std::string_view rest = name;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        std::string_view part = rest.substr(0, end);
        if (!part.empty() && !isPlainFileName(part))
            refuse(name, "a character that DOS refuses in a name", dosError::pathNotFound);
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }
}

bool isBareFileName(const std::string& name) {
    return isPlainFileName(name) && !isDeviceName(name);
}
