/*
 * Turns DOS names into host paths by looking up each part of the name in the folder reached so
 * far, so that a name typed in another letter case still finds its file. hostPathOf calls lookUp,
 * which picks the starting folder, splits the name and asks findEntry for the spelling on disk,
 * part by part; openRegularForReading then opens the result. Paths grow in fixed buffers, and
 * running out of room is reported, not cut short. Folder scans share one static buffer, so two
 * lookups must not overlap, neither from two threads nor from within a callback.
 */
#include "files/dos_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/charset.h"
#include "files/device_names.h"
#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/platform_settings.h"

void HostPath::clear() {
    length = 0;
    text[0] = '\0';
}

// Either the whole part is added or the path stays as it was. The test uses >= because one byte
// must remain for the closing null.
bool HostPath::append(std::string_view part) {
    if (length + part.size() >= capacity)
        return false;
    std::memcpy(text + length, part.data(), part.size());
    length += part.size();
    text[length] = '\0';
    return true;
}

// An empty path gets no slash: a bare name must stay relative to the current directory, not become
// a name under the root.
bool HostPath::appendSeparator() {
    if (length == 0 || text[length - 1] == '/')
        return true;
    return append("/");
}

// The result is cleared first, so `path` must be a different object from `dir`, and `name` must
// not point into it.
bool joinHostPath(const HostPath& dir, std::string_view name, HostPath& path) {
    path.clear();
    return (dir.length == 0 || (path.append(dir.view()) && path.appendSeparator())) &&
           path.append(name);
}

// The base is a view into `file` and lasts only while that path is unchanged. "/a" gives "/" and
// "a"; "x/y/z" gives "x/y" and "z"; a name without a slash gives an empty folder, which
// joinHostPath accepts.
bool splitHostPath(const HostPath& file, HostPath& dir, std::string_view& base) {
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

// The colon counts as a cut too, so "C:LIST.TXT" gives "LIST.TXT". A name that ends in a separator
// gives an empty one.
std::string_view dosBaseName(std::string_view name) {
    std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

namespace {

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

// noDirectory means the folder itself is missing or is no folder; unreadable covers other failures
// to open it, after which an entry may still exist. lookUp treats the two differently.
enum class Listing { found, absent, unreadable, noDirectory };

// The entries of a folder, read by its descriptor. Written with getdents64
// where readdir would do, because a directory stream owns its descriptor and
// closes it with itself, and the safe save keeps the descriptor of the
// folder it looked in, to sync that folder after its rename. Its buffer is
// the size glibc's readdir takes.
struct FolderReading {
    int fd = -1;
    // Aligned because the kernel's records are read in place through a dirent64 pointer.
    alignas(dirent64) char buffer[32 * 1024];
    std::size_t size = 0, at = 0;

    // The next entry's name; null at the end of the folder or on an error.
    const char* next() {
        if (at >= size) {
            ssize_t n;
            do {
                n = ::getdents64(fd, buffer, sizeof buffer);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return nullptr;
            size = static_cast<std::size_t>(n);
            at = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        // The name lies inside the buffer, so it must be used or copied before a later call
        // refills it.
        return entry->d_name;
    }
};
FolderReading reading;

// Looks for `name` in directory `dir` without regard to letter case. An entry
// of exactly that name wins; otherwise the first matching entry in byte order,
// so the choice does not depend on the order of the directory. With `seen`,
// every entry is handed to it and the whole folder is read; with `folder`,
// the folder's descriptor is left open in it (-1 when it is not there).
Listing findEntry(const char* dir, std::string_view name, char (&found)[256],
                  FolderEntrySeen seen = nullptr, void* context = nullptr,
                  int* folder = nullptr) {
    if (folder != nullptr)
        *folder = -1;
    // An entry of exactly the name wins: where there is one, a status of it
    // says so without a reading of the folder.
    if (seen == nullptr && folder == nullptr && name.size() < sizeof found) {
        char whole[PATH_MAX];
        int n = std::snprintf(whole, sizeof whole, "%s/%.*s", dir, static_cast<int>(name.size()),
                              name.data());
        struct stat st;
        // Links are not followed, so a link whose target is gone still counts as an entry, just as
        // it does in the scan below.
        if (n > 0 && static_cast<std::size_t>(n) < sizeof whole &&
            ::fstatat(AT_FDCWD, whole, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            std::memcpy(found, name.data(), name.size());
            found[name.size()] = '\0';
            return Listing::found;
        }
    }
    int fd;
    do {
        fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Listing::noDirectory : Listing::unreadable;
    reading.fd = fd;
    reading.size = reading.at = 0;
    bool any = false, exact = false;
    while (const char* entry = reading.next()) {
        std::string_view candidate(entry);
        if (seen != nullptr)
            seen(candidate, context);
        // After an exact match the loop goes on only to feed `seen`; later entries must not
        // replace the match.
        if (exact || !sameIgnoringCase(candidate, name))
            continue;
        if (candidate == name) {
            std::memcpy(found, entry, candidate.size() + 1);
            any = exact = true;
            if (seen == nullptr)
                break;
            continue;
        }
        // For "DATA.TXT" with "data.txt" and "Data.txt" present, "Data.txt" wins, since 'D' (68)
        // sorts before 'd' (100).
        if (!any || std::strcmp(entry, found) < 0) {
            std::memcpy(found, entry, candidate.size() + 1);
            any = true;
        }
    }
    reading.fd = -1;
    // Ownership of the descriptor passes to the caller here, even when the name was absent.
    if (folder != nullptr)
        *folder = fd;
    else
        ::close(fd);
    return any ? Listing::found : Listing::absent;
}

// Appends a name in capitals, as DOS makes it.
bool appendInCapitals(HostPath& path, std::string_view name) {
    for (char c : name) {
        char u = charset::upperAscii(c);
        if (!path.append({&u, 1}))
            return false;
    }
    return true;
}

} // namespace

bool driveCRoot(HostPath& path) {
    path.clear();
    const char* drive = platformSetting(Setting::driveC);
    if (drive != nullptr && drive[0] != '\0')
        return path.append(drive);
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over and HOME is tried. An absolute one that does not fit fails
    // at once, without trying HOME.
    if (data != nullptr && data[0] == '/')
        return path.append(data) && path.append("/kwanto/C");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return path.append(home) && path.append("/.local/share/kwanto/C");
    return false;
}

bool isRootedDosName(std::string_view name) {
    return (name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0])) ||
           (!name.empty() && isSeparator(name[0]));
}

bool hasOnlyNameCharacters(std::string_view name) {
    for (char c : name)
        if (refusedInName(c))
            return false;
    return true;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (charset::upperAscii(a[i]) != charset::upperAscii(b[i]))
            return false;
    return true;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name)
        if (refusedInName(c) || isSeparator(c))
            return false;
    return true;
}

namespace {
std::uint8_t lookUp(std::string_view name, PathLookup lookup, HostPath& path,
                    FolderEntrySeen seen, void* context, int* folder);
} // namespace

std::uint8_t hostPathOf(std::string_view name, PathLookup lookup, HostPath& path) {
    return hostPathOf(name, lookup, path, nullptr, nullptr, nullptr);
}

std::uint8_t hostPathOf(std::string_view name, PathLookup lookup, HostPath& path,
                        FolderEntrySeen seen, void* context, int* folder) {
    if (folder != nullptr)
        *folder = -1;
    std::uint8_t e = lookUp(name, lookup, path, seen, context, folder);
    // The scan may leave the folder open and the lookup still fail, for instance with
    // fileNotFound. Closing it here means a caller owns a descriptor only after success, and even
    // then must check for -1, as an unreadable or missing folder can still give a path.
    if (e != 0 && folder != nullptr && *folder >= 0) {
        ::close(*folder);
        *folder = -1;
    }
    return e;
}

namespace {
std::uint8_t lookUp(std::string_view name, PathLookup lookup, HostPath& path,
                    FolderEntrySeen seen, void* context, int* folder) {
    path.clear();
    std::string_view rest = name;
    // "C:A" and "C:\A" lead to the same place: there is no current directory per drive.
    if (rest.size() >= 2 && rest[1] == ':' && isAsciiLetter(rest[0])) {
        if (charset::upperAscii(rest[0]) != 'C')
            return dosError::invalidDrive;
        rest.remove_prefix(2);
        if (!driveCRoot(path))
            return dosError::invalidDrive;
    } else if (!rest.empty() && isSeparator(rest[0])) {
        if (!driveCRoot(path))
            return dosError::invalidDrive;
    }

    constexpr std::size_t maxParts = 64;
    // Views into `name`, which must therefore not point into `path`.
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
        // Resolved on the text alone, before the disk is looked at: "A\..\B" becomes "B" even if A
        // does not exist. Climbing above the starting folder is refused, so "C:\..\X" cannot leave
        // the drive's folder.
        if (part == "..") {
            if (count == 0)
                return dosError::pathNotFound;
            --count;
            continue;
        }
        if (!hasOnlyNameCharacters(part))
            return dosError::pathNotFound;
        if (count == maxParts)
            return dosError::pathNotFound;
        parts[count++] = part;
    }
    // No name is left, as with "C:\" or ".".
    if (count == 0)
        return dosError::pathNotFound;

    bool make = lookup == PathLookup::makeWithFolders;
    for (std::size_t i = 0; i < count; ++i) {
        bool last = i + 1 == count;
        char found[256];
        // Only the last folder is handed to the callback and kept open; the ones on the way are
        // just searched.
        Listing listing = last ? findEntry(path.host(), parts[i], found, seen, context, folder)
                               : findEntry(path.host(), parts[i], found);
        if (listing == Listing::noDirectory && !make)
            return dosError::pathNotFound;
        if (!path.appendSeparator())
            return dosError::pathNotFound;
        // The spelling on disk wins. With makeWithFolders, "C:\data\new.txt" beside an existing
        // "Data" ends in "Data/NEW.TXT". Nothing is created here; only the path is built. In an
        // unreadable folder the name is taken unchecked, so a later open decides.
        bool ok = listing == Listing::found ? path.append(found)
                  : make                    ? appendInCapitals(path, parts[i])
                                            : path.append(parts[i]);
        if (!ok)
            return dosError::pathNotFound;
        if (listing == Listing::absent && !make) {
            if (!last)
                return dosError::pathNotFound;
            // Other lookups accept a missing last part and return 0 with the path it would have.
            if (lookup == PathLookup::open)
                return dosError::fileNotFound;
        }
    }
    return 0;
}

} // namespace

// On success the caller owns `fd`; on every error it is -1.
std::uint8_t openRegularForReading(std::string_view name, int& fd) {
    fd = -1;
    if (isDeviceName(name))
        return dosError::accessDenied;
    static HostPath path;
    if (std::uint8_t e = hostPathOf(name, PathLookup::open, path))
        return e;
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer, and O_NOCTTY keeps
    // a terminal from becoming the controlling one. Both kinds are refused below, once the type is
    // known.
    int f = retried(
        [&] { return hostCalls::open(path.text, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (f < 0)
        return dosErrorFromErrno(errno, false);
    struct stat st;
    if (retried([&] { return hostCalls::fstat(f, &st); }) != 0) {
        // Saved first, because close may change errno.
        int err = errno;
        hostCalls::close(f);
        return dosErrorFromErrno(err, false);
    }
    // Checked on the open descriptor, so the file tested is the file read. A folder also opens for
    // reading without error and is turned away here.
    if (!S_ISREG(st.st_mode)) {
        hostCalls::close(f);
        return dosError::accessDenied;
    }
    fd = f;
    return 0;
}
