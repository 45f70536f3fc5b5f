#include "files/output_guard.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (upper(text[i]) != start[i])
            return false;
    return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           startsWithIgnoringCase(text.substr(text.size() - end.size()), end);
}

std::string_view lastPart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct Identity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

Identity loadedList, settingsFile;

bool sameFile(const Identity& id, const struct stat& st) {
    return id.known && id.device == st.st_dev && id.inode == st.st_ino;
}

// A grade list or previous version in the directory that is this file under
// another name.
KeptFile keptLinkIn(const char* dir, const struct stat& target) {
    DIR* d = ::opendir(dir);
    if (d == nullptr)
        return KeptFile::none;
    KeptFile found = KeptFile::none;
    while (dirent* entry = ::readdir(d)) {
        KeptFile kind = keptFileByName(entry->d_name);
        if (kind == KeptFile::none)
            continue;
        struct stat st;
        if (::fstatat(::dirfd(d), entry->d_name, &st, 0) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino) {
            found = kind;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

KeptFile keptFileByName(std::string_view name) {
    name = lastPart(name);
    if (startsWithIgnoringCase(name, "KL") && name.size() >= 6) {
        if (endsWithIgnoringCase(name, ".SDF"))
            return KeptFile::gradeList;
        if (endsWithIgnoringCase(name, ".BAK"))
            return KeptFile::previousVersion;
    }
    if (name.size() == 12 && startsWithIgnoringCase(name, "PERMDATA.DAT"))
        return KeptFile::settingsFile;
    return KeptFile::none;
}

std::string_view keptFileReason(KeptFile kind) {
    switch (kind) {
    case KeptFile::gradeList: return "a grade list";
    case KeptFile::previousVersion: return "the previous version of a grade list";
    case KeptFile::settingsFile: return "the printer settings file";
    case KeptFile::none: break;
    }
    return "";
}

void rememberKeptFile(KeptFile kind, dev_t device, ino_t inode) {
    Identity id{true, device, inode};
    if (kind == KeptFile::gradeList)
        loadedList = id;
    else if (kind == KeptFile::settingsFile)
        settingsFile = id;
}

KeptFile keptFileAt(const char* hostPath) {
    if (KeptFile kind = keptFileByName(hostPath); kind != KeptFile::none)
        return kind;
    struct stat link;
    if (::lstat(hostPath, &link) != 0)
        return KeptFile::none; // a new file: only its name counts
    static char resolved[PATH_MAX];
    if (S_ISLNK(link.st_mode)) {
        if (::realpath(hostPath, resolved) != nullptr) {
            if (KeptFile kind = keptFileByName(resolved); kind != KeptFile::none)
                return kind;
        } else {
            // A link to a file that is not there yet: the report would make it.
            ssize_t n = ::readlink(hostPath, resolved, sizeof resolved - 1);
            if (n > 0) {
                resolved[n] = '\0';
                return keptFileByName(resolved);
            }
            return KeptFile::none;
        }
    } else {
        std::size_t n = std::strlen(hostPath);
        if (n >= sizeof resolved)
            return KeptFile::none;
        std::memcpy(resolved, hostPath, n + 1);
    }
    struct stat target;
    if (::stat(resolved, &target) != 0 || !S_ISREG(target.st_mode))
        return KeptFile::none;
    if (sameFile(loadedList, target))
        return KeptFile::gradeList;
    if (sameFile(settingsFile, target))
        return KeptFile::settingsFile;
    if (target.st_nlink < 2)
        return KeptFile::none;
    char* slash = std::strrchr(resolved, '/');
    KeptFile kind = KeptFile::none;
    if (slash == resolved) {
        kind = keptLinkIn("/", target);
    } else if (slash != nullptr) {
        *slash = '\0';
        kind = keptLinkIn(resolved, target);
    }
    return kind != KeptFile::none ? kind : keptLinkIn(".", target);
}
