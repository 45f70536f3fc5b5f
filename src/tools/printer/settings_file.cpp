#include "tools/printer/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/output_guard.h"
#include "files/save/file_replacement.h"
#include "files/save/rescue_path.h"
#include "files/system_log.h"
#include "i18n/messages.h"
#include "printing/printer_settings.h"
#include "tools/printer/failure.h"

namespace fs = std::filesystem;

namespace {

// Writes the bytes the safe way (files/save/file_replacement.h): the old file
// stays whole until the new one is. A target that is a symbolic link is
// replaced where it leads, as kwanto saves a list; the new file gets the old
// one's owner, group and mode. A link that leads nowhere is refused, as
// kwanto's save refuses it: what it names is not made. Folders that are
// missing are made for the user alone.
void saveSafely(const fs::path& given, const std::string& bytes) {
    std::error_code ec;
    fs::path target = given;
    if (fs::is_symlink(given, ec)) {
        // Not a link that another account put there (files/output_guard.h).
        if (foreignLink(given.c_str()))
            fail(fill(_("{1} is a link that another account put there, which is not followed: "
                        "nothing is written"),
                      {given.string()}));
        char real[PATH_MAX];
        if (::realpath(given.c_str(), real) == nullptr) {
            int err = errno;
            fs::path to = fs::read_symlink(given, ec);
            fail(fill(_("{1} is a link to {2}, which cannot be followed ({3}): nothing is "
                        "written"),
                      {given.string(), to.string(), std::strerror(err)}));
        }
        target = real;
    }
    if (int err = makeFolders(target.parent_path().c_str()))
        fail(fill(_("cannot create the folder {1}: {2}"),
                  {target.parent_path().string(), std::strerror(err)}));
    ReplaceResult r = replaceWholeFile(target.c_str(), bytes, 0644);
    switch (r.failed) {
    case ReplaceStep::none:
        return;
    default:
        // The settings file is a save like a list's: a failure is logged.
        logFailedSave(target.string(), dosErrorFromErrno(r.err != 0 ? r.err : EBUSY, true), r.err);
        break;
    }
    switch (r.failed) {
    case ReplaceStep::none:
        return;
    case ReplaceStep::hiddenFile:
        fail(fill(_("cannot write in {1}: {2}"),
                  {target.parent_path().string(), std::strerror(r.err)}));
    case ReplaceStep::write:
        fail(fill(_("cannot write {1}: {2}"), {target.string(), std::strerror(r.err)}));
    case ReplaceStep::rename:
        fail(fill(_("cannot replace {1}: {2}"), {target.string(), std::strerror(r.err)}));
    case ReplaceStep::nameChanged:
        fail(fill(_("cannot replace {1}: someone else renamed or replaced a file in its folder "
                    "while it was written; its name may now lead elsewhere"),
                  {target.string()}));
    }
}

} // namespace

// kwanto opens the file as c:\system\permdata.dat; the parts that are not
// there are made in capitals.
std::optional<fs::path> settingsPath() {
    static HostPath path;
    if (hostPathOf(settingsFileName, PathLookup::makeWithFolders, path) != 0)
        return std::nullopt;
    return fs::path(std::string(path.view()));
}

std::string readErrorText(int error) {
    return error == notRegularFile ? _("not a regular file") : std::strerror(error);
}

std::optional<std::string> readSettingsFile(const fs::path& path, int& error) {
    error = 0;
    // Without waiting on a FIFO; only a regular file is read, as kwanto does.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = errno;
        close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegularFile;
        close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buf[4096];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

SettingsValues settingsOf(const std::string& b) {
    auto at = [&](std::size_t i) {
        return i < b.size() ? static_cast<std::uint8_t>(b[i]) : std::uint8_t{0};
    };
    SettingsValues v;
    v.device.clear();
    for (std::size_t i = settingsOffset::deviceName; at(i) != 0; ++i)
        if (v.device.size() < maxDeviceName)
            v.device += static_cast<char>(at(i));
    v.port = at(settingsOffset::portKind);
    v.pageLength = at(settingsOffset::pageLength);
    std::size_t length = std::min<std::size_t>(at(settingsOffset::initLength), maxInitText);
    for (std::size_t i = 0; i < length; ++i)
        v.init += static_cast<char>(at(settingsOffset::initText + i));
    v.lineEnd = at(settingsOffset::lineEnd);
    v.top = at(settingsOffset::topMargin);
    v.bottom = at(settingsOffset::bottomMargin);
    v.left = at(settingsOffset::leftMargin);
    return v;
}

void applyChange(const SettingsChange& c) {
    std::optional<fs::path> found = settingsPath();
    if (!found)
        fail(_("KWANTO_DRIVE_C is not set: it names the folder that stands for drive C:"));
    const fs::path& path = *found;
    int readError = 0;
    std::optional<std::string> old = readSettingsFile(path, readError);
    // Only a file that is not there is made anew: one that is there but
    // cannot be read keeps its bytes.
    if (!old && readError != ENOENT && readError != ENOTDIR)
        fail(fill(_("cannot read {1}: {2}; nothing was changed"),
                  {path.string(), readErrorText(readError)}));
    std::string bytes = old.value_or("");
    if (bytes.size() < settingsOffset::fileSize)
        bytes.resize(settingsOffset::fileSize, '\0');
    if (!old) {
        // A new file starts from the layout kwanto uses without one, so that
        // setting only the output gives a sound report.
        const SettingsValues defaults;
        bytes[settingsOffset::pageLength] = static_cast<char>(defaults.pageLength);
        bytes[settingsOffset::lineEnd] = static_cast<char>(defaults.lineEnd);
        bytes[settingsOffset::topMargin] = static_cast<char>(defaults.top);
        bytes[settingsOffset::bottomMargin] = static_cast<char>(defaults.bottom);
        bytes[settingsOffset::leftMargin] = static_cast<char>(defaults.left);
    }
    auto put = [&](std::size_t at, std::optional<std::uint8_t> v) {
        if (v)
            bytes[at] = static_cast<char>(*v);
    };
    put(settingsOffset::portKind, c.port);
    put(settingsOffset::pageLength, c.pageLength);
    put(settingsOffset::lineEnd, c.lineEnd);
    put(settingsOffset::topMargin, c.top);
    put(settingsOffset::bottomMargin, c.bottom);
    put(settingsOffset::leftMargin, c.left);
    if (c.device) {
        bytes.replace(settingsOffset::deviceName, c.device->size(), *c.device);
        bytes[settingsOffset::deviceName + c.device->size()] = '\0';
    }
    if (c.init) {
        bytes[settingsOffset::initLength] = static_cast<char>(c.init->size());
        bytes.replace(settingsOffset::initText, c.init->size(), *c.init);
    }
    saveSafely(path, bytes);
}
