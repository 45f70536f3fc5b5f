/*
 * Tests an output name kind by kind: first a file that kwanto keeps, then a device, then a path
 * with a drive or leading backslash, and last a plain name. The first kind that matches settles
 * the answer, either by returning or through refuse(), which ends the process with the reason and
 * the DOS error number.
 */
#include "tools/printer/output_check.h"

#include <cstdio>
#include <string_view>

#include "files/device_names.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/output_guard.h"
#include "i18n/messages.h"
#include "tools/printer/failure.h"

namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& reason, std::uint8_t error) {
    // Room for three digits and the end mark: an 8-bit error number is at most 255, and 3 is
    // padded with two blanks.
    char number[4];
    std::snprintf(number, sizeof number, "%3u", static_cast<unsigned>(error));
    fail(fill(_("--device {1}: {2} (Fout nr. {3})"), {name, reason, number}));
}

} // namespace

void checkOutputName(const std::string& name) {
    KeptFile kept = keptFileByName(dosBaseName(name));
    if (kept != KeptFile::none)
        refuse(name, fill(_("{1}; kwanto does not print over it"), {gettext(std::string(keptFileReason(kept)).c_str())}),
               dosError::accessDenied);
    if (isDeviceName(name)) {
        if (std::uint8_t e = deviceOpenError(name))
            refuse(name, _("kwanto prints to PRN, AUX or NUL; there is no such device"), e);
        return;
    }
    if (isRootedDosName(name)) {
        static HostPath path;
        std::uint8_t e = hostPathOf(name, PathLookup::create, path);
        // D:\X gives true and is told that C: is the one drive; C:\X and \X give false, so the
        // message points to KWANTO_DRIVE_C instead.
        bool otherDrive = name.size() >= 2 && name[1] == ':' && name[0] != 'c' && name[0] != 'C';
        if (e == dosError::invalidDrive)
            refuse(name,
                   otherDrive ? _("kwanto has no drive but C:")
                              : _("there is no drive C: (set KWANTO_DRIVE_C)"),
                   e);
        if (e != 0)
            refuse(name, _("no such folder on drive C:, or a character DOS refuses in a name"), e);
        return;
    }
    if (!hasOnlyNameCharacters(name))
        refuse(name, _("a character that DOS refuses in a name"), dosError::pathNotFound);
}

bool isBareFileName(const std::string& name) {
    return isPlainFileName(name) && !isDeviceName(name);
}
