/*
 * Decides whether writing to a host path would hit a file that must be kept. keptFileAt goes from
 * cheap to costly: the path's own name, the name a symbolic link leads to, the identity of the two
 * remembered files, and last a scan of folders for another name of the same file. The remembered
 * names come from rememberKeptFile, so it has to be called before a check can know those files by
 * identity.
 */
#include "files/output_guard.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/dos_paths.h"
#include "files/list_names.h"
#include "i18n/messages.h"

namespace {

std::string_view lastPart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A DOS name kept in a fixed buffer.
struct KeptName {
    char text[128];
    // 0 means nothing is remembered. The text has no closing null, so it is read only together
    // with this length.
    std::size_t length = 0;
};

KeptName loadedList, settingsFile;

// Whether the remembered file, as its name finds it now, is this file.
bool sameFile(const KeptName& name, const struct stat& st) {
    if (name.length == 0)
        return false;
    static HostPath path;
    // Looked up afresh for each check: a file put in place by a rename has another inode, so a
    // number noted at load time would no longer match.
    if (hostPathOf({name.text, name.length}, PathLookup::open, path) != 0)
        return false;
    struct stat kept;
    return ::stat(path.text, &kept) == 0 && kept.st_dev == st.st_dev && kept.st_ino == st.st_ino;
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
        // The flag 0 follows links, so an entry that is a symbolic link to the target counts too.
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
    // Without this cut, "KL1/notes.sdf" would pass as a list by its folder's name.
    name = lastPart(name);
    if (hasListPattern(name, listNameExtension))
        return KeptFile::gradeList;
    if (hasListPattern(name, previousVersionExtension))
        return KeptFile::previousVersion;
    if (sameIgnoringCase(name, "PERMDATA.DAT"))
        return KeptFile::settingsFile;
    return KeptFile::none;
}

std::string_view keptFileReason(KeptFile kind) {
    switch (kind) {
    case KeptFile::gradeList: return N_("a grade list");
    case KeptFile::previousVersion: return N_("the previous version of a grade list");
    case KeptFile::settingsFile: return N_("the printer settings file");
    case KeptFile::none: break;
    }
    return "";
}

void rememberKeptFile(KeptFile kind, std::string_view dosName) {
    KeptName* kept = kind == KeptFile::gradeList      ? &loadedList
                     : kind == KeptFile::settingsFile ? &settingsFile
                                                      : nullptr;
    if (kept == nullptr)
        return;
    // A name of 128 characters or more is forgotten, not cut short, as a shortened name could find
    // a different file.
    kept->length = dosName.size() < sizeof kept->text ? dosName.size() : 0;
    std::memcpy(kept->text, dosName.data(), kept->length);
}

bool danglingLink(const char* hostPath) {
    struct stat link, target;
    // lstat sees the link itself and stat what it leads to, so a loop of links counts as dangling
    // as well.
    return ::lstat(hostPath, &link) == 0 && S_ISLNK(link.st_mode) && ::stat(hostPath, &target) != 0;
}

bool foreignLink(const char* hostPath) {
    struct stat link;
    if (::lstat(hostPath, &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == ::geteuid())
        return false;
    // The folder the link is in, and its owner.
    char dir[PATH_MAX];
    std::size_t n = std::strlen(hostPath);
    // A folder that cannot be worked out counts against the link, here and where stat fails below.
    if (n >= sizeof dir)
        return true;
    std::memcpy(dir, hostPath, n + 1);
    char* slash = std::strrchr(dir, '/');
    // The folder of "x" is ".", that of "/x" is "/" and that of "a/x" is "a".
    if (slash == nullptr)
        std::strcpy(dir, ".");
    else if (slash == dir)
        slash[1] = '\0';
    else
        *slash = '\0';
    struct stat folder;
    return ::stat(dir, &folder) != 0 || folder.st_uid != link.st_uid;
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
            // readlink writes no closing null; the byte held back from its size leaves room for
            // one.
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
    // Identity finds a hard link to these two files even when their own names lie in folders that
    // the scans below do not read.
    if (sameFile(loadedList, target))
        return KeptFile::gradeList;
    if (sameFile(settingsFile, target))
        return KeptFile::settingsFile;
    // With one hard link there is no second name to look for, and the one it has was checked
    // above.
    if (target.st_nlink < 2)
        return KeptFile::none;
    char* slash = std::strrchr(resolved, '/');
    KeptFile kind = KeptFile::none;
    // At the root the slash is the whole folder; cutting it off would leave an empty path.
    if (slash == resolved) {
        kind = keptLinkIn("/", target);
    } else if (slash != nullptr) {
        *slash = '\0';
        kind = keptLinkIn(resolved, target);
    }
    return kind != KeptFile::none ? kind : keptLinkIn(".", target);
}

KeptFile keptFileAtBeside(const char* hostPath, const char* dir) {
    if (KeptFile kind = keptFileAt(hostPath); kind != KeptFile::none)
        return kind;
    struct stat target;
    if (::stat(hostPath, &target) != 0 || !S_ISREG(target.st_mode))
        return KeptFile::none;
    // Reached whatever the link count, so a list name in `dir` that is itself a symbolic link to
    // the target is found too.
    return keptLinkIn(dir, target);
}
