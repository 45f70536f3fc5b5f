#include "tools/list/lists/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/output_guard.h"
#include "files/output_mode.h"
#include "files/save/file_replacement.h"
#include "printing/printer_settings.h"
#include "tools/list/lists/command_files.h"

namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file that a stop removes: a path in a fixed buffer, as the
// handler may only unlink.
char pendingTemp[PATH_MAX];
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
    if (pendingSet)
        ::unlink(pendingTemp);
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

OutputTemp::OutputTemp(const std::string& output) {
    ListPlace place = placeOf(output);
    std::string temp = joinPath(place.dir, "." + place.name + ".XXXXXX");
    if (temp.size() >= sizeof pendingTemp || pendingSet) {
        error_ = ENAMETOOLONG;
        return;
    }
    // The file and the handler that removes it come as one step for a stop.
    sigset_t old = blockStops();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
    } else {
        ::close(fd);
        std::memcpy(pendingTemp, temp.c_str(), temp.size() + 1);
        pendingSet = 1;
        path_ = temp;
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
    pendingSet = 0;
    for (std::size_t i = 0; i < 3; ++i)
        ::sigaction(stopSignals[i], &before[i], nullptr);
    unblock(old);
}

std::string writeOutputFile(const std::string& output, std::string_view bytes) {
    sigset_t old = blockStops();
    // A new output holds grades: no more open than their list.
    ReplaceResult r = replaceWholeFile(output.c_str(), bytes, newOutputMode());
    unblock(old);
    return r.failed == ReplaceStep::none ? std::string() : std::strerror(r.err);
}
