/*
 * Turns events about lists into single syslog lines. Each logging function gathers its texts from
 * three helpers, which give the list's path, the account and the error reason, and passes them to
 * syslog as arguments of a fixed format, so a percent sign in a name is printed as it is. The
 * helpers return pointers to their own static buffers, which hold until the same helper is called
 * again.
 */
#include "files/system_log.h"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/dos_paths.h"

namespace {

// The list's name as the administrator finds it: its whole path, from the
// current folder for a bare name.
const char* whereIs(std::string_view name) {
    // Separate buffers let one syslog call take the results of whereIs, account and reasonOf
    // together; two whereIs results in one call would share this one.
    static char out[HostPath::capacity + 64];
    static HostPath path;
    std::string_view shown = name;
    // When the name can't be turned into a host path, it is logged as given, so the event still
    // gets its line.
    if (hostPathOf(name, PathLookup::create, path) == 0)
        shown = path.view();
    char here[HostPath::capacity];
    // With /home/u as current folder, "lists/a" becomes "/home/u/lists/a"; an absolute path, an
    // empty one or a failed getcwd leaves the text alone.
    if (!shown.empty() && shown[0] != '/' && ::getcwd(here, sizeof here) != nullptr)
        std::snprintf(out, sizeof out, "%s/%.*s", here, static_cast<int>(shown.size()),
                      shown.data());
    else
        std::snprintf(out, sizeof out, "%.*s", static_cast<int>(shown.size()), shown.data());
    return out;
}

// This process's account, by name where the user database knows it.
const char* account() {
    static char name[64];
    // The effective user id is the one file permissions are checked against; an id without an
    // entry, say 1005, gives "uid 1005".
    const passwd* user = ::getpwuid(::geteuid());
    if (user != nullptr && user->pw_name != nullptr)
        std::snprintf(name, sizeof name, "%s", user->pw_name);
    else
        std::snprintf(name, sizeof name, "uid %u", static_cast<unsigned>(::geteuid()));
    return name;
}

const char* reasonOf(std::uint8_t dosError, int hostError) {
    static char text[160];
    // An errno of 0 means none is known, so strerror's text is left out: 5 and 0 give "DOS error
    // 5".
    if (hostError != 0)
        std::snprintf(text, sizeof text, "DOS error %u: %s", unsigned{dosError},
                      std::strerror(hostError));
    else
        std::snprintf(text, sizeof text, "DOS error %u", unsigned{dosError});
    return text;
}

} // namespace

void openSystemLog(const char* ident) {
    // The ident must stay for as long as the log is open: a literal does.
    ::openlog(ident, LOG_PID, LOG_USER);
}

void logFailedSave(std::string_view name, std::uint8_t dosError, int hostError) {
    ::syslog(LOG_ERR, "save of %s by %s failed (%s)", whereIs(name), account(),
             reasonOf(dosError, hostError));
}

void logRefusedWrite(std::string_view name, const char* what) {
    ::syslog(LOG_ERR, "write of %s by %s refused: the file would not read back as the list is (%s)",
             whereIs(name), account(), what);
}

void logRescue(std::string_view name, std::string_view path) {
    char list[HostPath::capacity + 64];
    std::snprintf(list, sizeof list, "%s", whereIs(name));
    ::syslog(LOG_WARNING, "changes to %s by %s kept in the rescue file %.*s", list, account(),
             static_cast<int>(path.size()), path.data());
}

void logKeptNowhere(std::string_view name, std::uint8_t dosError, int hostError) {
    ::syslog(LOG_CRIT, "changes to %s by %s could not be kept anywhere (%s)", whereIs(name),
             account(), reasonOf(dosError, hostError));
}

void logRefusedLock(std::string_view name, std::string_view holder, long pid,
                    std::string_view host) {
    // Without a holder, pid and host tell nothing and stay out of the line.
    if (holder.empty()) {
        ::syslog(LOG_NOTICE, "%s was refused %s: it is held by another program", account(),
                 whereIs(name));
        return;
    }
    ::syslog(LOG_NOTICE, "%s was refused %s: it is held by %.*s (process %ld on %.*s)", account(),
             whereIs(name), static_cast<int>(holder.size()), holder.data(), pid,
             static_cast<int>(host.size()), host.data());
}

void logRescueRestored(std::string_view name, std::string_view path) {
    char list[HostPath::capacity + 64];
    std::snprintf(list, sizeof list, "%s", whereIs(name));
    ::syslog(LOG_NOTICE, "rescue file %.*s taken back into %s by %s", static_cast<int>(path.size()),
             path.data(), list, account());
}
