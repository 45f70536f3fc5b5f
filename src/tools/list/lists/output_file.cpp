#include "tools/list/lists/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/output_guard.h"
#include "files/output_mode.h"
#include "files/save/file_copy.h"
#include "files/save/file_replacement.h"
#include "files/save/hidden_file.h"
#include "files/save/open_folder.h"
#include "i18n/messages.h"
#include "printing/printer_settings.h"
#include "tools/list/lists/command_files.h"

namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file that a stop removes: a path in a fixed buffer, as the
// handler may only unlink.
char pendingTemp[PATH_MAX], pendingFolder[PATH_MAX];
volatile sig_atomic_t pendingSet = 0;
struct sigaction before[3];

// Holds the stop signals back until unblock(old): a stop comes only between
// the steps that make or remove a temporary file, never inside one.
sigset_t blockStops() {
    sigset_t stops, old;
    sigemptyset(&stops);
    for (int s : stopSignals)
        sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, &old);
    return old;
}

void unblock(const sigset_t& old) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void removeAndStop(int signal) {
    if (pendingSet) {
        ::unlink(pendingTemp);
        ::rmdir(pendingFolder);
    }
    pendingSet = 0;
    // Ended by the signal itself, as without the handler.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
}

} // namespace

std::string outputRefusal(const std::string& output, const std::string& listDir) {
    // The settings file as the program finds it, through links too.
    rememberKeptFile(KeptFile::settingsFile, settingsFileName);
    KeptFile kind = keptFileAtBeside(output.c_str(), listDir.c_str());
    return std::string(keptFileReason(kind));
}

namespace {

// A folder for the private folder of a temporary file: one where no other
// account can rename or replace what is in it (a sticky folder such as
// /tmp, or one that only its owner may write), as it really is, not a link.
bool safeBase(const char* dir) {
    struct stat st;
    if (dir == nullptr || *dir != '/' || ::lstat(dir, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 0022) != 0 && (st.st_mode & S_ISVTX) == 0)
        return false;
    return st.st_uid == ::geteuid() || st.st_uid == 0;
}

} // namespace

OutputTemp::OutputTemp(const std::string& output) {
    // A folder of its own, mode 0700, in the user's runtime folder or the
    // temporary folder: a library that opens the file again by its name (and
    // follows links) finds only what this process put there.
    const char* bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    std::string name = placeOf(output).name;
    if (name.empty() || name == "." || name == "..")
        name = "output";
    if (pendingSet) {
        error_ = EBUSY;
        return;
    }
    // The folder and the handler that removes it come as one step for a
    // stop.
    sigset_t old = blockStops();
    std::string folder;
    error_ = EACCES; // no folder to make it in
    for (const char* base : bases) {
        if (!safeBase(base))
            continue;
        folder = std::string(base) + "/kwanto-list.XXXXXX";
        if (folder.size() + 1 + name.size() >= sizeof pendingTemp) {
            error_ = ENAMETOOLONG;
        } else if (::mkdtemp(folder.data()) == nullptr) {
            error_ = errno;
        } else {
            error_ = 0;
            break;
        }
    }
    if (error_ == 0) {
        folder_ = folder;
        path_ = folder + "/" + name;
        std::memcpy(pendingFolder, folder.c_str(), folder.size() + 1);
        std::memcpy(pendingTemp, path_.c_str(), path_.size() + 1);
        pendingSet = 1;
        struct sigaction remove {};
        remove.sa_handler = removeAndStop;
        sigemptyset(&remove.sa_mask);
        for (std::size_t i = 0; i < 3; ++i)
            ::sigaction(stopSignals[i], &remove, &before[i]);
    }
    unblock(old);
}

OutputTemp::~OutputTemp() {
    if (path_.empty())
        return;
    sigset_t old = blockStops();
    ::unlink(path_.c_str());
    ::rmdir(folder_.c_str());
    pendingSet = 0;
    for (std::size_t i = 0; i < 3; ++i)
        ::sigaction(stopSignals[i], &before[i], nullptr);
    unblock(old);
}

namespace {

// The file that the output's name leads to: the name itself, or what its
// links lead to. False with errno: ENOENT for a link that leads nowhere,
// EPERM for a link that another account put there, ELOOP for links that go
// on and on.
bool outputTarget(const std::string& output, std::string& target) {
    target = output;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        // One that another account put in a folder not its own is not
        // followed (files/output_guard.h).
        if (foreignLink(target.c_str())) {
            errno = EPERM;
            return false;
        }
        char link[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0)
            return false;
        link[n] = '\0';
        if (link[0] == '/')
            target = link;
        else
            target = joinPath(placeOf(target).dir, link);
        // A link that leads nowhere is not followed to make what it names,
        // as no writer of the program follows one.
        if (::lstat(target.c_str(), &st) != 0) {
            errno = ENOENT;
            return false;
        }
    }
    errno = ELOOP;
    return false;
}

// An output that is no file (a FIFO, a device, a terminal) gets the bytes
// as they are, through its own descriptor: nothing is renamed over it.
// False when it turned out to be a file after all (`fd` closed): the caller
// replaces it as a file.
bool writeInPlace(const std::string& target, std::string_view bytes, std::string& why) {
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return true;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = writeWhole(fd, bytes.data(), bytes.size());
    int err = errno;
    // A device's close may report what its writes did not.
    if (::close(fd) != 0 && ok && errno != EINTR) {
        ok = false;
        err = errno;
    }
    if (!ok)
        why = std::strerror(err);
    return true;
}

} // namespace

std::string writeOutputFile(const std::string& output, std::string_view bytes) {
    // A link is written at what it leads to, as every writer does; the
    // output guard looked at that file too (outputRefusal).
    std::string target;
    if (!outputTarget(output, target))
        return errno == EPERM ? std::string(_("it is a link that another account put there, "
                                              "which is not followed; nothing is written"))
                              : std::string(std::strerror(errno));
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return std::strerror(EISDIR);
        std::string why;
        if (!S_ISREG(st.st_mode) && writeInPlace(target, bytes, why))
            return why;
    }
    ListPlace place = placeOf(target);
    noteOpenFolder(place.dir.c_str());
    sigset_t old = blockStops();
    // A new output holds grades: no more open than their list.
    ReplaceResult r = replaceWholeFile(target.c_str(), bytes, newOutputMode(target.c_str()));
    unblock(old);
    if (r.failed == ReplaceStep::nameChanged)
        return _("someone else renamed or replaced a file in its folder while it was written, "
                 "so nothing is made; its name may now lead elsewhere");
    return r.failed == ReplaceStep::none ? std::string() : std::strerror(r.err);
}
