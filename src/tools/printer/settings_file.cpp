#include "tools/printer/settings_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "printing/printer_settings.h"
#include "tools/printer/failure.h"

namespace fs = std::filesystem;

namespace {

// A name in dir matched without regard to case, as DOS does, and chosen as
// kwanto chooses it: the entry spelt as kwanto opens it (`opened`), else the
// first match in byte order. The name `created` when there is none.
fs::path entryIn(const fs::path& dir, const std::string& opened, const std::string& created) {
    std::error_code ec;
    std::optional<std::string> best;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        if (n.size() != opened.size() || strncasecmp(n.c_str(), opened.c_str(), n.size()) != 0)
            continue;
        if (n == opened)
            return e.path();
        if (!best || n < *best)
            best = n;
    }
    return dir / (best ? *best : created);
}

// Writes the bytes to a new file beside the target, then renames it over the
// target, so the old file stays whole until the new one is. A target that is
// a symbolic link is replaced where it leads, as kwanto saves a list; the new
// file gets the old one's owner, group and mode.
void saveSafely(const fs::path& given, const std::string& bytes) {
    std::error_code ec;
    fs::path target = given;
    if (fs::is_symlink(given, ec)) {
        target = fs::weakly_canonical(given, ec);
        if (ec)
            fail("cannot follow the link " + given.string() + ": " + ec.message());
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        fail("cannot create the folder " + target.parent_path().string() + ": " + ec.message());
    mode_t mode = 0644;
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists)
        mode = st.st_mode & 07777;
    std::string tmpl = (target.parent_path() / ".PERMDATA.XXXXXX").string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        fail("cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
    auto abandon = [&](const std::string& why) {
        close(fd);
        unlink(name.data());
        fail("cannot write " + target.string() + ": " + why);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            abandon(std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    // Another user's file stays theirs where the tool may give it away (as
    // root); otherwise it becomes the user's, as any new file does.
    if (exists && fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM)
        abandon(std::strerror(errno));
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0)
        abandon(std::strerror(errno));
    if (close(fd) != 0) {
        unlink(name.data());
        fail("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    if (rename(name.data(), target.c_str()) != 0) {
        int err = errno;
        unlink(name.data());
        fail("cannot replace " + target.string() + ": " + std::strerror(err));
    }
    int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

} // namespace

std::optional<fs::path> driveC() {
    const char* c = std::getenv("KWANTO_DRIVE_C");
    if (c != nullptr && *c != '\0')
        return fs::path(c);
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/')
        return fs::path(data) / "kwanto" / "C";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / "kwanto" / "C";
    return std::nullopt;
}

// kwanto opens the file as c:\system\permdata.dat; a new one is made in capitals.
fs::path settingsPath(const fs::path& drive) {
    return entryIn(entryIn(drive, "system", "SYSTEM"), "permdata.dat", "PERMDATA.DAT");
}

std::string readErrorText(int error) {
    return error == notRegularFile ? "not a regular file" : std::strerror(error);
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
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISREG(st.st_mode) ? errno : notRegularFile;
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
    std::optional<fs::path> drive = driveC();
    if (!drive)
        fail("KWANTO_DRIVE_C is not set: it names the folder that stands for drive C:");
    fs::path path = settingsPath(*drive);
    int readError = 0;
    std::optional<std::string> old = readSettingsFile(path, readError);
    // Only a file that is not there is made anew: one that is there but
    // cannot be read keeps its bytes.
    if (!old && readError != ENOENT && readError != ENOTDIR)
        fail("cannot read " + path.string() + ": " + readErrorText(readError) +
             "; nothing was changed");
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
