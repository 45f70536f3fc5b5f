/*
 * Splits and joins host paths, switches the working directory for a scope, and moves whole files
 * through raw descriptors. The working directory belongs to the whole process, so relative paths
 * mean something else while an InFolder lives.
 */
#include "tools/list/lists/command_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "i18n/messages.h"
#include "tools/list/text/messages.h"

ListPlace placeOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    // "/a.SDF" gives "/" and "a.SDF"; "x/a.SDF" gives "x" and "a.SDF".
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& dir, const std::string& name) {
    return dir == "." ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
}

InFolder::InFolder(const std::string& dir) {
    // Held as a descriptor, so the way back does not depend on the folder's path staying the same.
    home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    entered = home >= 0 && ::chdir(dir.c_str()) == 0;
    error = entered ? 0 : errno;
}

InFolder::~InFolder() {
    if (home >= 0) {
        if (entered && ::fchdir(home) != 0)
            tell(_("cannot return to the folder it started in"));
        ::close(home);
    }
}

bool enteredOrTold(const InFolder& in, const std::string& dir) {
    if (!in.entered)
        tell(fill(_("{1}: {2}"), {dir, std::strerror(in.error)}));
    return in.entered;
}

bool readWhole(const std::string& path, std::string& bytes, std::string& why) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the file type check below
    // then refuses it.
    int fd = path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (path != "-" && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        why = _("not a regular file");
        ::close(fd);
        return false;
    }
    if (path != "-") {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Room for the whole file at once, so that its bytes are never
        // moved on the way.
        bytes.reserve(bytes.size() + static_cast<std::size_t>(st.st_size) + 1);
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            // Descriptor 0 is left open, as it was not opened here.
            if (fd != 0)
                ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // Added after what the caller's string already holds; a later read error leaves the part
        // read so far in it.
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd != 0)
        ::close(fd);
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take only part: of 10 bytes with 4 taken, the next round offers the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
