#include "files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/platform/bios.h"
#include "files/devices.h"
#include "files/host_calls.h"

namespace {

// ---------------------------------------------------------------------------
// Host paths: fixed buffers, as the program allocates nothing while it runs.

constexpr std::size_t maxPath = 4096;

struct HostPath {
    char text[maxPath];
    std::size_t length;

    void clear() {
        length = 0;
        text[0] = '\0';
    }
    bool append(std::string_view part) {
        if (length + part.size() >= maxPath)
            return false;
        std::memcpy(text + length, part.data(), part.size());
        length += part.size();
        text[length] = '\0';
        return true;
    }
    // Appends a '/' unless the path is empty or already ends with one.
    bool appendSeparator() {
        if (length == 0 || text[length - 1] == '/')
            return true;
        return append("/");
    }
    void cut(std::size_t n) {
        length = n;
        text[length] = '\0';
    }
    std::string_view view() const { return {text, length}; }
    // The path to hand to the host: "." for the empty path.
    const char* host() const { return length == 0 ? "." : text; }
};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters DOS refuses in a name (the separators are handled apart).
bool refusedInName(char c) {
    auto code = static_cast<unsigned char>(c);
    return code < 32 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' ||
           c == ':';
}

// The directory that stands for drive C:.
bool driveCRoot(HostPath& path) {
    path.clear();
    const char* drive = std::getenv("KWANTO_DRIVE_C");
    if (drive != nullptr && drive[0] != '\0')
        return path.append(drive);
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return path.append(data) && path.append("/kwanto/C");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return path.append(home) && path.append("/.local/share/kwanto/C");
    return false;
}

enum class Listing { found, absent, unreadable, noDirectory };

// Looks for `name` in directory `dir` without regard to letter case. An entry
// of exactly that name wins; otherwise the first matching entry in byte order,
// so the choice does not depend on the order of the directory.
Listing findEntry(const char* dir, std::string_view name, char (&found)[256]) {
    DIR* d = ::opendir(dir);
    if (d == nullptr)
        return errno == ENOENT || errno == ENOTDIR ? Listing::noDirectory : Listing::unreadable;
    bool any = false;
    while (dirent* entry = ::readdir(d)) {
        std::string_view candidate(entry->d_name);
        if (!sameIgnoringCase(candidate, name))
            continue;
        if (candidate == name) {
            std::memcpy(found, entry->d_name, candidate.size() + 1);
            any = true;
            break;
        }
        if (!any || std::strcmp(entry->d_name, found) < 0) {
            std::memcpy(found, entry->d_name, candidate.size() + 1);
            any = true;
        }
    }
    ::closedir(d);
    return any ? Listing::found : Listing::absent;
}

enum class Lookup { open, create };

// The host path of a DOS name. An open finds an existing file whatever the
// case of its name; a create takes an existing file's own name, or else the
// name as given. Directories are matched the same way. ".." never climbs above
// the current directory or the drive's root.
std::uint8_t hostPathOf(std::string_view name, Lookup lookup, HostPath& path) {
    path.clear();
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':' && isAsciiLetter(rest[0])) {
        if (upper(rest[0]) != 'C')
            return dosError::invalidDrive;
        rest.remove_prefix(2);
        if (!driveCRoot(path))
            return dosError::invalidDrive;
    } else if (!rest.empty() && isSeparator(rest[0])) {
        if (!driveCRoot(path))
            return dosError::invalidDrive;
    }

    constexpr std::size_t maxParts = 64;
    std::string_view parts[maxParts];
    std::size_t count = 0;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        std::string_view part = rest.substr(0, end);
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (count == 0)
                return dosError::pathNotFound;
            --count;
            continue;
        }
        for (char c : part)
            if (refusedInName(c))
                return dosError::pathNotFound;
        if (count == maxParts)
            return dosError::pathNotFound;
        parts[count++] = part;
    }
    if (count == 0)
        return dosError::pathNotFound;

    for (std::size_t i = 0; i < count; ++i) {
        bool last = i + 1 == count;
        char found[256];
        Listing listing = findEntry(path.host(), parts[i], found);
        if (listing == Listing::noDirectory)
            return dosError::pathNotFound;
        if (!path.appendSeparator())
            return dosError::pathNotFound;
        bool ok = listing == Listing::found ? path.append(found) : path.append(parts[i]);
        if (!ok)
            return dosError::pathNotFound;
        if (listing == Listing::absent) {
            if (!last)
                return dosError::pathNotFound;
            if (lookup == Lookup::open)
                return dosError::fileNotFound;
        }
    }
    return 0;
}

// A host call repeated while it is interrupted by a signal.
template <typename Call> auto retried(Call call) {
    decltype(call()) r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

// Opens an existing regular file for reading. FIFOs, devices and directories
// are refused, so an open can never block.
std::uint8_t openRegularForReading(std::string_view name, int& fd) {
    fd = -1;
    if (isDeviceName(name))
        return dosError::accessDenied;
    static HostPath path;
    if (std::uint8_t e = hostPathOf(name, Lookup::open, path))
        return e;
    int f;
    do {
        f = hostCalls::open(path.text, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (f < 0 && errno == EINTR);
    if (f < 0)
        return dosErrorFromErrno(errno, false);
    struct stat st;
    if (retried([&] { return hostCalls::fstat(f, &st); }) != 0) {
        int err = errno;
        hostCalls::close(f);
        return dosErrorFromErrno(err, false);
    }
    if (!S_ISREG(st.st_mode)) {
        hostCalls::close(f);
        return dosError::accessDenied;
    }
    fd = f;
    return 0;
}

// Reads with EINTR retried: the count, 0 at the end, -1 with errno.
ssize_t readSome(int fd, void* buffer, std::size_t count) {
    ssize_t r;
    do {
        r = hostCalls::read(fd, buffer, count);
    } while (r < 0 && errno == EINTR);
    return r;
}

// ---------------------------------------------------------------------------
// Text reading. Character 26 marks the end of a text: the read stops there as
// at the physical end, whatever follows it.

constexpr std::uint8_t endOfText = 26;

struct TextReader {
    int fd = -1;
    unsigned char buffer[512];
    std::size_t position = 0, filled = 0;
    bool atEnd = true;
    std::uint8_t error = 0;
};

TextReader reader;

// The next character without taking it, or -1 at the end.
int peekText() {
    if (reader.position < reader.filled)
        return reader.buffer[reader.position];
    if (reader.atEnd)
        return -1;
    ssize_t r = readSome(reader.fd, reader.buffer, sizeof reader.buffer);
    if (r <= 0) {
        if (r < 0 && reader.error == 0)
            reader.error = dosErrorFromErrno(errno, false);
        reader.atEnd = true;
        return -1;
    }
    reader.position = 0;
    reader.filled = static_cast<std::size_t>(r);
    return reader.buffer[0];
}

// ---------------------------------------------------------------------------
// Text writing.

enum class Output { none, listFile, reportFile, device };

struct TextWriter {
    Output kind = Output::none;
    int fd = -1;
    char buffer[4096];
    std::size_t used = 0;
    std::uint8_t error = 0;
    HostPath temp;   // listFile: the new text until it replaces the target
    HostPath target; // listFile: the file it replaces
    HostPath dir;    // listFile: the directory of both
};

TextWriter writer;

// The first failure of a text output is kept; later writes are dropped.
void failWrite(std::uint8_t error) {
    if (writer.error == 0)
        writer.error = error;
}

std::uint8_t writeErrorFromErrno(int err) {
    return writer.kind == Output::device ? deviceErrorFromErrno(err) : dosErrorFromErrno(err, true);
}

// Hands the buffer to the host; interrupted and partial writes go on with the
// bytes that are left.
void flushText() {
    std::size_t done = 0;
    while (done < writer.used && writer.error == 0) {
        ssize_t r = hostCalls::write(writer.fd, writer.buffer + done, writer.used - done);
        if (r < 0) {
            if (errno != EINTR)
                failWrite(writeErrorFromErrno(errno));
        } else if (r == 0) {
            failWrite(writer.kind == Output::device ? dosError::writeFault : dosError::diskFull);
        } else {
            done += static_cast<std::size_t>(r);
        }
    }
    writer.used = 0;
}

void putText(char c) {
    if (writer.kind == Output::none || writer.error != 0)
        return;
    if (writer.used == sizeof writer.buffer)
        flushText();
    writer.buffer[writer.used++] = c;
}

bool splitDirectory(const HostPath& file, HostPath& dir, std::string_view& base) {
    std::string_view v = file.view();
    std::size_t slash = v.rfind('/');
    dir.clear();
    if (slash == std::string_view::npos) {
        base = v;
        return true;
    }
    base = v.substr(slash + 1);
    return dir.append(slash == 0 ? std::string_view("/") : v.substr(0, slash));
}

constexpr std::string_view tempSuffix = ".kwanto-tmp";
constexpr std::size_t tempRandomLength = 6;

// ".<base>.XXXXXX.kwanto-tmp": hidden, and never taken for a list file.
bool isOurTemp(std::string_view entry, std::string_view base) {
    std::size_t length = 1 + base.size() + 1 + tempRandomLength + tempSuffix.size();
    if (entry.size() != length || entry[0] != '.')
        return false;
    if (!sameIgnoringCase(entry.substr(1, base.size()), base))
        return false;
    if (entry[1 + base.size()] != '.')
        return false;
    return entry.substr(entry.size() - tempSuffix.size()) == tempSuffix;
}

// Removes temporary files that an earlier save of this file left behind (the
// program was killed while saving). Housekeeping: failures are ignored.
void removeStaleTemps(const HostPath& dir, std::string_view base) {
    DIR* d = ::opendir(dir.host());
    if (d == nullptr)
        return;
    static HostPath stale;
    while (dirent* entry = ::readdir(d)) {
        if (!isOurTemp(entry->d_name, base))
            continue;
        stale.clear();
        if (dir.length > 0 && !(stale.append(dir.view()) && stale.appendSeparator()))
            continue;
        if (stale.append(entry->d_name))
            ::unlink(stale.text);
    }
    ::closedir(d);
}

char randomNameChar() {
    static std::uint32_t state = 0;
    if (state == 0)
        state = ((static_cast<std::uint32_t>(::getpid()) * 2654435761u) ^
                 static_cast<std::uint32_t>(std::time(nullptr))) |
                1u;
    state = state * 1664525u + 1013904223u;
    constexpr std::string_view chars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return chars[(state >> 16) % chars.size()];
}

// Drops a list file's new text: the descriptor is closed and the temporary
// file removed, so the old file is all that is left.
void abandonListFile() {
    if (writer.fd >= 0)
        hostCalls::close(writer.fd);
    writer.fd = -1;
    if (writer.temp.length > 0)
        ::unlink(writer.temp.text);
    writer.temp.clear();
}

std::uint8_t failListFile(int err) {
    abandonListFile();
    writer.kind = Output::none;
    return dosErrorFromErrno(err, true);
}

// Makes the directory entry of the rename durable.
std::uint8_t syncDirectory(const HostPath& dir) {
    int d;
    do {
        d = hostCalls::open(dir.host(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (d < 0 && errno == EINTR);
    if (d < 0)
        return dosErrorFromErrno(errno, true);
    int r;
    do {
        r = hostCalls::fsync(d);
    } while (r < 0 && errno == EINTR);
    int err = errno;
    hostCalls::close(d);
    // Some file systems cannot sync a directory; the file itself is synced.
    if (r < 0 && err != EINVAL)
        return dosErrorFromErrno(err, true);
    return 0;
}

std::uint8_t closeListFile() {
    if (writer.error == 0)
        flushText();
    if (writer.error != 0) {
        abandonListFile();
        return writer.error;
    }
    int r;
    do {
        r = hostCalls::fsync(writer.fd);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return failListFile(errno);
    r = hostCalls::close(writer.fd);
    writer.fd = -1;
    // Linux releases the descriptor even when close is interrupted; the data
    // has been synced already.
    if (r < 0 && errno != EINTR)
        return failListFile(errno);
    do {
        r = hostCalls::rename(writer.temp.text, writer.target.text);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return failListFile(errno);
    writer.temp.clear();
    // From here the file holds the whole new text; a failed directory sync is
    // still reported, since the replacement may not survive a power loss.
    return syncDirectory(writer.dir);
}

std::uint8_t startTextWrite(Output kind, int fd) {
    writer.kind = kind;
    writer.fd = fd;
    writer.used = 0;
    writer.error = 0;
    return 0;
}

// An output left open by a caller is ended first, so one is open at a time.
void endOpenOutput() {
    if (writer.kind != Output::none)
        closeTextWrite();
}

} // namespace

// ---------------------------------------------------------------------------
// The one table from host errors to DOS error numbers.

namespace {
struct ErrnoRow {
    int err;
    std::uint8_t reading, writing, device;
};
constexpr ErrnoRow errnoTable[] = {
    {ENOENT, dosError::fileNotFound, dosError::fileNotFound, dosError::driveNotReady},
    {ENOTDIR, dosError::pathNotFound, dosError::pathNotFound, dosError::pathNotFound},
    {ELOOP, dosError::pathNotFound, dosError::pathNotFound, dosError::pathNotFound},
    {ENAMETOOLONG, dosError::pathNotFound, dosError::pathNotFound, dosError::pathNotFound},
    {EMFILE, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles},
    {ENFILE, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles},
    {EACCES, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {EPERM, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {EISDIR, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {ENOTEMPTY, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {EEXIST, dosError::fileExists, dosError::fileExists, dosError::fileExists},
    {EBADF, dosError::invalidHandle, dosError::invalidHandle, dosError::invalidHandle},
    {ENOMEM, dosError::insufficientMemory, dosError::insufficientMemory,
     dosError::insufficientMemory},
    {EXDEV, dosError::notSameDevice, dosError::notSameDevice, dosError::notSameDevice},
    {EROFS, dosError::writeProtected, dosError::writeProtected, dosError::writeProtected},
    {EBUSY, dosError::sharingViolation, dosError::sharingViolation, dosError::driveNotReady},
    {ETXTBSY, dosError::sharingViolation, dosError::sharingViolation, dosError::sharingViolation},
    {ENOSPC, dosError::diskFull, dosError::diskFull, dosError::outOfPaper},
    {EDQUOT, dosError::diskFull, dosError::diskFull, dosError::diskFull},
    {EFBIG, dosError::diskFull, dosError::diskFull, dosError::writeFault},
    {EIO, dosError::readFault, dosError::writeFault, dosError::writeFault},
    {ENXIO, dosError::driveNotReady, dosError::driveNotReady, dosError::driveNotReady},
    {ENODEV, dosError::driveNotReady, dosError::driveNotReady, dosError::driveNotReady},
    {EPIPE, dosError::readFault, dosError::writeFault, dosError::writeFault},
};

const ErrnoRow* errnoRow(int err) {
    for (const ErrnoRow& row : errnoTable)
        if (row.err == err)
            return &row;
    return nullptr;
}
} // namespace

std::uint8_t dosErrorFromErrno(int err, bool writing) {
    const ErrnoRow* row = errnoRow(err);
    if (row == nullptr)
        return writing ? dosError::writeFault : dosError::readFault;
    return writing ? row->writing : row->reading;
}

std::uint8_t deviceErrorFromErrno(int err) {
    const ErrnoRow* row = errnoRow(err);
    return row == nullptr ? dosError::writeFault : row->device;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name)
        if (refusedInName(c) || isSeparator(c))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Text reading.

std::uint8_t openTextRead(std::string_view name) {
    closeTextRead();
    showScreenNow(); // "LEZEN VAN ..." while a slow disk is read
    int fd;
    std::uint8_t e = openRegularForReading(name, fd);
    if (e != 0)
        return e;
    reader.fd = fd;
    reader.position = reader.filled = 0;
    reader.atEnd = false;
    reader.error = 0;
    return 0;
}

std::uint8_t readTextChar() {
    int c = peekText();
    if (c < 0 || c == endOfText)
        return endOfText;
    ++reader.position;
    return static_cast<std::uint8_t>(c);
}

bool textEoln() {
    int c = peekText();
    return c < 0 || c == 13 || c == endOfText;
}

bool textEof() {
    int c = peekText();
    return c < 0 || c == endOfText;
}

std::uint8_t textReadError() {
    return reader.error;
}

void closeTextRead() {
    if (reader.fd >= 0)
        hostCalls::close(reader.fd);
    reader.fd = -1;
    reader.position = reader.filled = 0;
    reader.atEnd = true;
}

// ---------------------------------------------------------------------------
// Text writing.

std::uint8_t createTextFile(std::string_view name) {
    endOpenOutput();
    showScreenNow(); // "SCHRIJVEN VAN ..." while the list is written and synced
    if (isDeviceName(name))
        return dosError::accessDenied;
    writer.temp.clear();
    static HostPath given;
    if (std::uint8_t e = hostPathOf(name, Lookup::create, given))
        return e;

    // A list file that is a symbolic link is replaced at its target.
    struct stat old;
    bool exists = true;
    writer.target.clear();
    if (retried([&] { return hostCalls::lstat(given.text, &old); }) != 0) {
        if (errno != ENOENT)
            return dosErrorFromErrno(errno, true);
        exists = false;
        writer.target.append(given.view());
    } else if (S_ISLNK(old.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(given.text, real) == nullptr)
            return dosErrorFromErrno(errno, true);
        if (!writer.target.append(real))
            return dosError::pathNotFound;
        if (retried([&] { return hostCalls::lstat(writer.target.text, &old); }) != 0)
            return dosErrorFromErrno(errno, true);
    } else {
        writer.target.append(given.view());
    }
    if (exists && !S_ISREG(old.st_mode))
        return dosError::accessDenied;
    // A list that we may not write is not replaced either: creating it anew
    // would have been refused, and the rename would not ask.
    if (exists && ::access(writer.target.text, W_OK) != 0)
        return dosErrorFromErrno(errno, true);

    std::string_view base;
    if (!splitDirectory(writer.target, writer.dir, base))
        return dosError::pathNotFound;
    removeStaleTemps(writer.dir, base);

    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        writer.temp.clear();
        bool ok = (writer.dir.length == 0 ||
                   (writer.temp.append(writer.dir.view()) && writer.temp.appendSeparator())) &&
                  writer.temp.append(".") && writer.temp.append(base) && writer.temp.append(".");
        for (std::size_t i = 0; ok && i < tempRandomLength; ++i) {
            char c = randomNameChar();
            ok = writer.temp.append({&c, 1});
        }
        if (!ok || !writer.temp.append(tempSuffix)) {
            writer.temp.clear();
            return dosError::pathNotFound;
        }
        do {
            fd = hostCalls::open(writer.temp.text,
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) {
            writer.temp.clear();
            return dosErrorFromErrno(errno, true);
        }
    }
    if (fd < 0) {
        writer.temp.clear();
        return dosError::fileExists;
    }
    writer.fd = fd;

    // The new file gets the old one's owner and permissions; a new list gets
    // what a plain create would give it.
    mode_t mode;
    if (exists) {
        struct stat mine;
        if (retried([&] { return hostCalls::fstat(fd, &mine); }) != 0)
            return failListFile(errno);
        if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            retried([&] { return hostCalls::fchown(fd, old.st_uid, old.st_gid); }) != 0 &&
            errno != EPERM)
            return failListFile(errno);
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (retried([&] { return hostCalls::fchmod(fd, mode); }) != 0)
        return failListFile(errno);
    return startTextWrite(Output::listFile, fd);
}

std::uint8_t openTextOutput(std::string_view name) {
    endOpenOutput();
    if (isDeviceName(name)) {
        int fd = -1;
        std::uint8_t e = openDeviceOutput(name, fd);
        if (e != 0)
            return e;
        return startTextWrite(Output::device, fd);
    }
    static HostPath path;
    if (std::uint8_t e = hostPathOf(name, Lookup::create, path))
        return e;
    int fd;
    do {
        fd = hostCalls::open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return dosErrorFromErrno(errno, true);
    return startTextWrite(Output::reportFile, fd);
}

void writeOut(std::string_view text) {
    for (char c : text)
        putText(c);
}

void writeOutChar(char c) {
    putText(c);
}

void writeOutNumber(std::uint32_t number) {
    char digits[10];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (n > 0)
        putText(digits[--n]);
}

void writeOutLineEnd() {
    putText('\r');
    putText('\n');
}

std::uint8_t closeTextWrite() {
    Output kind = writer.kind;
    std::uint8_t result = 0;
    switch (kind) {
    case Output::none:
        return 0;
    case Output::listFile:
        result = closeListFile();
        break;
    case Output::reportFile:
        if (writer.error == 0)
            flushText();
        if (hostCalls::close(writer.fd) != 0 && errno != EINTR)
            failWrite(dosErrorFromErrno(errno, true));
        result = writer.error;
        break;
    case Output::device: {
        if (writer.error == 0)
            flushText();
        std::uint8_t closed = closeDeviceOutput(writer.fd);
        result = writer.error != 0 ? writer.error : closed;
        break;
    }
    }
    writer.kind = Output::none;
    writer.fd = -1;
    writer.used = 0;
    return result;
}

// ---------------------------------------------------------------------------
// Byte reading.

namespace {
int byteFd = -1;
bool pastEnd = false;
} // namespace

std::uint8_t openByteRead(std::string_view name) {
    closeByteRead();
    int fd;
    std::uint8_t e = openRegularForReading(name, fd);
    if (e == 0)
        byteFd = fd;
    pastEnd = false;
    return e;
}

void seekByte(std::uint32_t offset) {
    if (byteFd < 0)
        return;
    if (retried([&] { return hostCalls::lseek(byteFd, static_cast<off_t>(offset), SEEK_SET); }) < 0)
        pastEnd = true;
}

std::uint8_t readByte() {
    unsigned char b = 0;
    if (byteFd < 0 || readSome(byteFd, &b, 1) != 1) {
        pastEnd = true;
        return 0;
    }
    return b;
}

bool byteReadPastEnd() {
    return pastEnd;
}

void closeByteRead() {
    if (byteFd >= 0)
        hostCalls::close(byteFd);
    byteFd = -1;
}
