#include "files/save/holder_note.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "files/dos_paths.h"

namespace {

constexpr std::string_view noteSuffix = ".kwanto-holder";

bool notesWritten = true; // writeHolderNotes

// ".<list>.kwanto-holder" beside the list; false when it does not fit.
bool notePath(const char* listPath, HostPath& dir, HostPath& note, HostPath& base) {
    static HostPath list;
    list.clear();
    std::string_view name;
    if (!list.append(listPath) || !splitHostPath(list, dir, name))
        return false;
    base.clear();
    if (!base.append(".") || !base.append(name) || !base.append(noteSuffix))
        return false;
    return joinHostPath(dir, base.view(), note);
}

void takeValue(std::string_view value, char* out, std::size_t size);

// The name of the user `uid`, or the number where the accounts do not know
// it. Looked up only when a note is read (a refusal), never at a load: the
// accounts may be behind NSS, files or a directory server.
void userName(unsigned long uid, char* out, std::size_t size) {
    static char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    if (uid <= std::numeric_limits<uid_t>::max() &&
        ::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer, sizeof buffer, &found) == 0 &&
        found != nullptr)
        takeValue(found->pw_name, out, size);
    else
        std::snprintf(out, size, "%lu", uid);
}

// This host's name, asked once: every load writes it and every removal
// compares it.
const char* hostName() {
    static char name[256];
    static bool known = false;
    if (!known) {
        if (::gethostname(name, sizeof name) != 0)
            std::snprintf(name, sizeof name, "%s", "?");
        name[sizeof name - 1] = '\0';
        known = true;
    }
    return name;
}

// One "key=value" line's value into `out` (cut to its size). The note lies
// in a shared folder, where anyone who may write there can put one: a
// control character becomes '?', so that a note cannot send escape sequences
// to the terminal of the colleague it is told to.
void takeValue(std::string_view value, char* out, std::size_t size) {
    std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    for (std::size_t i = 0; i < n; ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        out[i] = byte < 32 || byte == 127 ? '?' : value[i];
    }
    out[n] = '\0';
}

// The note's text: what it says, or false for a text that is no note.
bool parseNote(std::string_view text, HolderNote& note) {
    note = HolderNote{};
    bool user = false, host = false, pid = false, since = false;
    // A note names its user by number ("uid="), resolved here; a note of an
    // older run names it ("user=").
    bool uidKnown = false;
    unsigned long uid = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "user") {
            takeValue(value, note.user, sizeof note.user);
            user = !value.empty();
        } else if (key == "host") {
            takeValue(value, note.host, sizeof note.host);
            host = !value.empty();
        } else if (key == "program") {
            takeValue(value, note.program, sizeof note.program);
        } else if (key == "pid" || key == "since" || key == "uid") {
            char digits[32];
            takeValue(value, digits, sizeof digits);
            char* stop = nullptr;
            errno = 0;
            long long n = std::strtoll(digits, &stop, 10);
            if (errno != 0 || stop == digits || *stop != '\0' || n < 0)
                return false;
            if (key == "pid") {
                note.pid = static_cast<long>(n);
                pid = n > 0;
            } else if (key == "uid") {
                uid = static_cast<unsigned long>(n);
                uidKnown = true;
            } else {
                note.since = static_cast<std::time_t>(n);
                since = true;
            }
        }
    }
    if (!(host && pid && since))
        return false;
    if (!user && uidKnown) {
        userName(uid, note.user, sizeof note.user);
        user = true;
    }
    return user;
}

bool isThisHost(const HolderNote& note) {
    return std::strcmp(hostName(), note.host) == 0;
}

// The note's process is gone from this host: a program that was killed.
bool isStale(const HolderNote& note) {
    if (!isThisHost(note))
        return false; // another machine's process cannot be looked at
    return ::kill(static_cast<pid_t>(note.pid), 0) != 0 && errno == ESRCH;
}

bool readNoteAt(const char* path, HolderNote& note) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    char text[1024];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::read(fd, text, sizeof text);
    ::close(fd);
    return n > 0 && parseNote({text, static_cast<std::size_t>(n)}, note);
}

// Writes the note's text into its new file `fd` and gives the file the
// list's group (where we belong to it) and `mode`; `st` is the file's
// status, for its removal. Each is changed only where it is not yet what
// the note needs: the file may have the folder's group or ours, and its
// mode may have lost bits to the umask.
bool fillNote(int fd, std::string_view text, const struct stat& list, mode_t mode,
              struct stat& st) {
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::fstat(fd, &st) != 0)
        return false;
    if (st.st_gid != list.st_gid && ::fchown(fd, static_cast<uid_t>(-1), list.st_gid) != 0) {
        // Not a group of ours: the note keeps the one it was made with.
    }
    return (st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

void noteIdentity(const struct stat& st, FileIdentity& written) {
    written.device = st.st_dev;
    written.inode = st.st_ino;
    written.size = st.st_size;
    written.modified = st.st_mtim;
}

} // namespace

bool writeHolderNote(const char* listPath, const struct stat& list, FileIdentity& written) {
    if (!notesWritten)
        return false;
    static HostPath dir, note, base, temp;
    if (!notePath(listPath, dir, note, base))
        return false;
    HolderNote mine;
    // The user by number: its name is looked up by whoever reads the note,
    // which spares every load a walk through the accounts.
    auto uid = static_cast<unsigned long>(::geteuid());
    mine.pid = static_cast<long>(::getpid());
    mine.since = std::time(nullptr);
    char text[512];
    // The program's name, so that a refusal can tell a command from the
    // program; a reader that does not know the line skips it.
    takeValue(program_invocation_short_name, mine.program, sizeof mine.program);
    int length = std::snprintf(text, sizeof text,
                               "uid=%lu\nhost=%s\npid=%ld\nsince=%lld\nprogram=%s\n", uid,
                               hostName(), mine.pid, static_cast<long long>(mine.since),
                               mine.program);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
        return false;
    // The note is no part of the list: its calls are the plain ones, not
    // those that the list's fault tests break, and a failure only leaves the
    // list without a note. Those who may read the list may read who holds
    // it.
    const mode_t mode = 0600 | (list.st_mode & 0044);
    const std::string_view body(text, static_cast<std::size_t>(length));
    struct stat st;
    // Made as a file without a name in the list's folder, written whole, and
    // only then given the note's name: a reader finds a whole note or none,
    // and a program killed meanwhile leaves nothing behind.
    int fd = ::open(dir.host(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        bool linked = fillNote(fd, body, list, mode, st) &&
                      ::linkat(AT_FDCWD, self, AT_FDCWD, note.text, AT_SYMLINK_FOLLOW) == 0;
        bool closed = ::close(fd) == 0;
        if (linked && closed) {
            noteIdentity(st, written);
            return true;
        }
        if (linked)
            ::unlink(note.text);
    }
    // Else (a file system without such files, no /proc, a note there
    // already that is to be replaced): written under a name of this
    // process's own and renamed into place. Only a file made here and now:
    // whatever lies at that name (left by a killed run, or put there by
    // someone else in a shared folder, a link among them) is never written
    // through, only its name removed.
    char own[64];
    std::snprintf(own, sizeof own, ".%ld", mine.pid);
    temp.clear();
    if (!temp.append(note.view()) || !temp.append(own))
        return false;
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    fd = ::open(temp.text, flags, mode);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.text) == 0)
        fd = ::open(temp.text, flags, mode);
    if (fd < 0)
        return false;
    bool ok = fillNote(fd, body, list, mode, st);
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.text, note.text) != 0) {
        ::unlink(temp.text);
        return false;
    }
    noteIdentity(st, written);
    return true;
}

void writeHolderNotes(bool on) {
    notesWritten = on;
}

void removeHolderNote(const char* listPath, const FileIdentity& written) {
    static HostPath dir, note, base;
    if (!notePath(listPath, dir, note, base))
        return;
    // Our own note by what its file is: no read of it, and no look-up of
    // the user it names. A note written in its place, even in the same
    // file, has another time of change.
    struct stat st;
    if (::lstat(note.text, &st) == 0 && st.st_dev == written.device &&
        st.st_ino == written.inode && st.st_size == written.size &&
        st.st_mtim.tv_sec == written.modified.tv_sec &&
        st.st_mtim.tv_nsec == written.modified.tv_nsec)
        ::unlink(note.text);
}

bool readHolderNote(const char* listPath, HolderNote& note) {
    static HostPath dir, path, base;
    if (!notePath(listPath, dir, path, base))
        return false;
    return readNoteAt(path.text, note) && !isStale(note);
}

void holderSince(const HolderNote& note, char* text, std::size_t size) {
    std::tm when{}, today{};
    std::time_t now = std::time(nullptr);
    localtime_r(&note.since, &when);
    localtime_r(&now, &today);
    if (when.tm_year == today.tm_year && when.tm_yday == today.tm_yday)
        std::strftime(text, size, "%H:%M", &when);
    else
        std::strftime(text, size, "%d-%m-%Y %H:%M", &when);
}
