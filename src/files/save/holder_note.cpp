#include "files/save/holder_note.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "files/dos_paths.h"

namespace {

constexpr std::string_view noteSuffix = ".kwanto-holder";

// The note's temporary file lives for the microseconds of its writing; one
// older than this was left by a program killed meanwhile, whatever host it
// was on.
constexpr std::time_t noteTempAge = 600;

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

// One value of a note into `out` (cut to its size). A note lies where others
// may write it: a control character becomes '?', so that a note cannot send
// escape sequences to the terminal of the colleague it is told to.
void takeValue(std::string_view value, char* out, std::size_t size) {
    std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    for (std::size_t i = 0; i < n; ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        out[i] = byte < 32 || byte == 127 ? '?' : value[i];
    }
    out[n] = '\0';
}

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

// A number of a note: false for anything but digits.
bool takeNumber(std::string_view value, long long& n) {
    char digits[32];
    takeValue(value, digits, sizeof digits);
    char* stop = nullptr;
    errno = 0;
    n = std::strtoll(digits, &stop, 10);
    return errno == 0 && stop != digits && *stop == '\0' && n >= 0;
}

// The note beside the list: "key=value" lines.
bool parseNote(std::string_view text, HolderNote& note) {
    note = HolderNote{};
    bool user = false, host = false, pid = false, since = false;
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
            long long n = 0;
            if (!takeNumber(value, n))
                return false;
            if (key == "pid") {
                note.pid = static_cast<long>(n);
                pid = n > 0;
            } else if (key == "uid") {
                note.uid = static_cast<unsigned long>(n);
                note.uidKnown = true;
            } else {
                note.since = static_cast<std::time_t>(n);
                since = true;
            }
        }
    }
    // A note names its user by number ("uid="), resolved here; a note of an
    // older run names it ("user=").
    if (!user && note.uidKnown) {
        userName(note.uid, note.user, sizeof note.user);
        user = true;
    }
    return user && host && pid && since;
}

bool isThisHost(const HolderNote& note) {
    return std::strcmp(hostName(), note.host) == 0;
}

// What /proc tells of a note's process on this host, which every account may
// read: whom it runs as, when it started, what program it is.
struct ProcessFacts {
    bool known = false; // /proc shows it (not hidden from us)
    uid_t runsAs = 0;
    bool startedAfter = false; // started after the note was taken: a reused number
    bool kwanto = false;       // a KWANTO program (its name starts so)
};

// The time the machine started, from /proc/stat ("btime"), asked once.
std::time_t bootTime() {
    static std::time_t boot = -1;
    if (boot >= 0)
        return boot;
    boot = 0;
    if (std::FILE* f = std::fopen("/proc/stat", "re")) {
        char line[256];
        long long t = 0;
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::sscanf(line, "btime %lld", &t) == 1)
                boot = static_cast<std::time_t>(t);
        std::fclose(f);
    }
    return boot;
}

ssize_t readSmall(const char* path, char* text, std::size_t size) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    ssize_t n = ::read(fd, text, size - 1);
    ::close(fd);
    if (n >= 0)
        text[n] = '\0';
    return n;
}

// The note on the list is a lock of its own, beyond every byte a list can
// have (files/save/list_lock.h, listLockEnd): a byte range that starts at
// noteBase plus a code of the program, the account and the process (a bit
// for a command, kwanto-list, then 32 bits of the account and 22 of the
// process: process numbers stay below 2^22, the kernel's limit), and is as
// long as the seconds since the epoch when it was taken; all of it below
// 2^63. It goes with the lock of the list, whatever ends its program, and
// never reaches the disk.
constexpr off_t noteBase = off_t{1} << 62;
constexpr int pidBits = 22;
constexpr int commandBit = pidBits + 32;
constexpr std::string_view commandName = "kwanto-list";

// The note of the lock that the probe found, or false when it is no such
// note (an older program's lock of the whole file).
bool decodeLockNote(const struct flock& lock, HolderNote& note) {
    note = HolderNote{};
    if (lock.l_start < noteBase || lock.l_len <= 0)
        return false;
    auto code = static_cast<unsigned long long>(lock.l_start - noteBase);
    note.uid = static_cast<unsigned long>((code >> pidBits) & 0xffffffffull);
    note.uidKnown = true;
    note.pid = static_cast<long>(code & ((1ull << pidBits) - 1));
    note.since = static_cast<std::time_t>(lock.l_len);
    if (note.pid == 0)
        return false;
    // Only a program of this host holds such a lock here: the lock is this
    // kernel's, and where other hosts share the folder the note goes beside
    // the list.
    std::snprintf(note.host, sizeof note.host, "%s", hostName());
    takeValue((code >> commandBit) != 0 ? commandName : std::string_view("kwanto"), note.program,
              sizeof note.program);
    userName(note.uid, note.user, sizeof note.user);
    note.onList = true;
    return true;
}

ProcessFacts processFacts(const HolderNote& note) {
    ProcessFacts facts;
    char path[64], text[1024];
    std::snprintf(path, sizeof path, "/proc/%ld", note.pid);
    struct stat st;
    if (::stat(path, &st) != 0)
        return facts;
    facts.known = true;
    facts.runsAs = st.st_uid;
    std::snprintf(path, sizeof path, "/proc/%ld/comm", note.pid);
    facts.kwanto = readSmall(path, text, sizeof text) > 0 && std::strncmp(text, "kwanto", 6) == 0;
    // The start, in clock ticks after the boot: the 22nd field, the 20th
    // after the command's name in parentheses (which may hold anything).
    std::snprintf(path, sizeof path, "/proc/%ld/stat", note.pid);
    if (readSmall(path, text, sizeof text) > 0)
        if (const char* after = std::strrchr(text, ')')) {
            unsigned long long ticks = 0;
            if (std::sscanf(after + 1,
                            " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d "
                            "%*d %*d %*d %llu",
                            &ticks) == 1) {
                long hz = ::sysconf(_SC_CLK_TCK);
                std::time_t started =
                    bootTime() + static_cast<std::time_t>(
                                     ticks / static_cast<unsigned long long>(hz > 0 ? hz : 100));
                // A second of slack for the rounding of both times.
                facts.startedAfter = bootTime() > 0 && started > note.since + 1;
            }
        }
    return facts;
}

// Whether the process of `note` has the file `list` open; true where we may
// not look (another account's process, and we are not root).
bool holdsTheList(const HolderNote& note, const ProcessFacts& facts, const struct stat& list) {
    if (::geteuid() != 0 && ::geteuid() != facts.runsAs)
        return true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/fd", note.pid);
    DIR* d = ::opendir(path);
    if (d == nullptr)
        return true;
    bool holds = false;
    int dfd = ::dirfd(d);
    while (dirent* entry = ::readdir(d)) {
        struct stat st;
        if (entry->d_name[0] != '.' && ::fstatat(dfd, entry->d_name, &st, 0) == 0 &&
            st.st_dev == list.st_dev && st.st_ino == list.st_ino) {
            holds = true;
            break;
        }
    }
    ::closedir(d);
    return holds;
}

bool processGone(const HolderNote& note) {
    return ::kill(static_cast<pid_t>(note.pid), 0) != 0 && errno == ESRCH;
}

enum class Verdict : unsigned char { holds, stale, notTheirs };

// The note on the list: only what can be looked at counts.
Verdict judgeOnList(HolderNote& note, const struct stat& list) {
    if (!isThisHost(note) || processGone(note))
        return Verdict::stale;
    ProcessFacts facts = processFacts(note);
    if (!facts.known)
        return Verdict::stale; // a process hidden from us cannot vouch for it
    if (facts.startedAfter || !facts.kwanto)
        return Verdict::stale; // its number was taken by another process since
    if (facts.runsAs != note.uid) {
        userName(facts.runsAs, note.writer, sizeof note.writer);
        return Verdict::notTheirs;
    }
    return holdsTheList(note, facts, list) ? Verdict::holds : Verdict::stale;
}

// The note beside the list: its owner wrote it, whoever it names.
Verdict judgeBeside(HolderNote& note, const struct stat& noteFile) {
    char owner[64];
    userName(noteFile.st_uid, owner, sizeof owner);
    bool theirs = note.uidKnown ? note.uid == noteFile.st_uid : std::strcmp(owner, note.user) == 0;
    if (!theirs) {
        std::memcpy(note.writer, owner, sizeof owner);
        return processGone(note) && isThisHost(note) ? Verdict::stale : Verdict::notTheirs;
    }
    if (!isThisHost(note))
        return Verdict::holds; // another machine's process cannot be looked at
    if (processGone(note))
        return Verdict::stale;
    ProcessFacts facts = processFacts(note);
    if (facts.known && (facts.startedAfter || facts.runsAs != noteFile.st_uid))
        return Verdict::stale; // its number was taken by another process since
    return Verdict::holds;
}

bool readNoteAt(const char* path, HolderNote& note, struct stat& st) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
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

bool isSharedFileSystem(const struct statfs& fs);

// A file system that other hosts share, where a reader on another host could
// not look at our process: the note goes beside the list there, whose owner
// every host can see.
bool sharedWithOtherHosts(int fd, dev_t device) {
    // Asked once for the file system of the last list: a load of the same
    // folder's lists again needs no call.
    static dev_t lastDevice = 0;
    static bool lastShared = true;
    static bool known = false;
    if (known && device == lastDevice)
        return lastShared;
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return true;
    known = true;
    lastDevice = device;
    lastShared = isSharedFileSystem(fs);
    return lastShared;
}

bool isSharedFileSystem(const struct statfs& fs) {
    switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CODA_SUPER_MAGIC:
    case OCFS2_SUPER_MAGIC:
    case V9FS_MAGIC:
    case FUSE_SUPER_MAGIC: // sshfs among them
        return true;
    default:
        return false;
    }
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
    int length =
        std::snprintf(text, sizeof text, "uid=%lu\nhost=%s\npid=%ld\nsince=%lld\nprogram=%s\n", uid,
                      hostName(), mine.pid, static_cast<long long>(mine.since), mine.program);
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
    // through, only its name removed. A killed program's file at such a
    // name is removed by the next save's clean-up (isHolderNoteTemp).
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

bool writeHolderNoteOnList(int fd, dev_t device, bool forWriting) {
    if (!notesWritten || sharedWithOtherHosts(fd, device))
        return false;
    auto uid = static_cast<unsigned long long>(::geteuid());
    auto pid = static_cast<unsigned long long>(::getpid());
    std::time_t now = std::time(nullptr);
    if (uid >= (1ull << 32) || pid >= (1ull << pidBits) || now <= 0)
        return false;
    struct flock note {};
    note.l_type = forWriting ? F_WRLCK : F_RDLCK;
    note.l_whence = SEEK_SET;
    bool command = std::string_view(program_invocation_short_name).substr(0, commandName.size()) ==
                   commandName;
    note.l_start =
        noteBase + static_cast<off_t>((static_cast<unsigned long long>(command) << commandBit) |
                                      (uid << pidBits) | pid);
    note.l_len = static_cast<off_t>(now);
    return ::fcntl(fd, F_OFD_SETLK, &note) == 0;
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
    if (::lstat(note.text, &st) == 0 && st.st_dev == written.device && st.st_ino == written.inode &&
        st.st_size == written.size && st.st_mtim.tv_sec == written.modified.tv_sec &&
        st.st_mtim.tv_nsec == written.modified.tv_nsec)
        ::unlink(note.text);
}

bool readHolderNote(const char* listPath, HolderNote& note, bool evenStale) {
    static HostPath dir, path, base;
    struct stat list;
    bool listKnown = ::stat(listPath, &list) == 0;
    // The note on the list first: beside it a note of a program before it
    // may still lie.
    HolderNote stale;
    bool staleKnown = false;
    struct flock probe {};
    probe.l_type = F_WRLCK; // conflicts with a note for reading or writing
    probe.l_whence = SEEK_SET;
    probe.l_start = noteBase;
    probe.l_len = 0;
    int fd = ::open(listPath, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    bool probed = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (fd >= 0)
        ::close(fd);
    if (probed && listKnown && decodeLockNote(probe, note)) {
        Verdict v = judgeOnList(note, list);
        if (v != Verdict::stale) {
            note.theirs = v == Verdict::holds;
            return true;
        }
        note.stale = true;
        stale = note;
        staleKnown = true;
    }
    struct stat st;
    if (notePath(listPath, dir, path, base) && readNoteAt(path.text, note, st)) {
        Verdict v = judgeBeside(note, st);
        note.theirs = v != Verdict::notTheirs;
        note.stale = v == Verdict::stale;
        if (!note.stale || evenStale)
            return true;
    }
    if (staleKnown && evenStale) {
        note = stale;
        return true;
    }
    return false;
}

HolderProcess holderProcess(const HolderNote& note) {
    if (!isThisHost(note))
        return HolderProcess::elsewhere;
    return processGone(note) ? HolderProcess::gone : HolderProcess::alive;
}

void accountName(unsigned long uid, char* out, std::size_t size) {
    userName(uid, out, size);
}

void holderSince(const HolderNote& note, char* text, std::size_t size) {
    std::tm when{}, today{};
    std::time_t now = std::time(nullptr);
    localtime_r(&note.since, &when);
    localtime_r(&now, &today);
    if (when.tm_year == today.tm_year && when.tm_yday == today.tm_yday)
        std::strftime(text, size, "%H:%M", &when);
    else
        std::strftime(text, size, "%Y-%m-%d %H:%M", &when);
}

bool isHolderNoteTemp(std::string_view entry, std::string_view base) {
    // ".<base>.kwanto-holder.<digits>"
    std::size_t fixed = 1 + base.size() + noteSuffix.size() + 1;
    if (entry.size() <= fixed || entry[0] != '.' ||
        !sameIgnoringCase(entry.substr(1, base.size()), base) ||
        entry.substr(1 + base.size(), noteSuffix.size()) != noteSuffix || entry[fixed - 1] != '.')
        return false;
    for (char c : entry.substr(fixed))
        if (c < '0' || c > '9')
            return false;
    return true;
}

void removeStaleNoteTemp(const char* path) {
    struct stat st;
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const char* digits = std::strrchr(path, '.');
    HolderNote owner;
    owner.pid = digits != nullptr ? std::strtol(digits + 1, nullptr, 10) : 0;
    bool gone = owner.pid > 0 && processGone(owner);
    if (gone || std::time(nullptr) - st.st_mtime >= noteTempAge)
        ::unlink(path);
}
