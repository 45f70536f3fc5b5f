#include "files/save/rescue_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/save/held_list.h"
#include "files/save/rescue_path.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-2027-01-05_04-30-00", then "-N" for a second rescue of that second:
// the stamp that rescueFileName puts after the list's stem.
std::size_t stampLength(std::string_view s) {
    constexpr std::string_view form = "-0000-00-00_00-00-00";
    if (s.size() < form.size())
        return 0;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == '0' ? !isDigit(s[i]) : s[i] != form[i])
            return 0;
    std::size_t n = form.size();
    if (n < s.size() && s[n] == '-' && n + 1 < s.size() && isDigit(s[n + 1])) {
        ++n;
        while (n < s.size() && isDigit(s[n]))
            ++n;
    }
    return n;
}

bool laterThanInFolder(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

struct Search {
    std::string_view base;
    void (*found)(const FoundRescue&, void*);
    void* context;
    // Where only rescues made after the list last changed are looked for:
    // that time (its last change, or for its own folder the last change of
    // its status, which a save's rename sets), else nullptr.
    const struct timespec* after = nullptr;
};

// Whether the folder may hold a file made after `after`: a file made in a
// folder (or renamed into it) sets the folder's time of change, so a folder
// changed last before that time holds none. One status instead of a reading
// of the folder, at every load of a list.
bool changedSince(const char* dir, const struct timespec* after) {
    if (after == nullptr)
        return true;
    struct stat st;
    return ::stat(dir, &st) != 0 || laterThanInFolder(st.st_mtim, *after);
}

// Every rescue of the list in the folder `dir`.
void searchFolder(const char* dir, const Search& search, bool hidden) {
    if (!changedSince(dir, search.after))
        return;
    DIR* d = ::opendir(dir);
    if (d == nullptr)
        return;
    while (const dirent* entry = ::readdir(d)) {
        if (!isRescueName(entry->d_name, search.base, hidden))
            continue;
        static FoundRescue rescue;
        rescue.path.clear();
        static HostPath folder;
        folder.clear();
        folder.append(dir);
        if (!joinHostPath(folder, entry->d_name, rescue.path))
            continue;
        struct stat st;
        if (::lstat(rescue.path.text, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        rescue.made = st.st_mtim;
        rescue.device = st.st_dev;
        rescue.inode = st.st_ino;
        search.found(rescue, search.context);
    }
    ::closedir(d);
}

// A private folder of this user, not a link (the folder under /var/tmp:
// anyone may make that name).
bool ownPrivateFolder(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

void newestOf(const FoundRescue& r, void* context) {
    FoundRescue& newest = *static_cast<FoundRescue*>(context);
    if (newest.path.length == 0 || laterThan(r.made, newest.made))
        newest = r;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sameIgnoringCase(a, b);
}

} // namespace

bool isRescueName(std::string_view name, std::string_view listBase, bool hidden) {
    std::size_t dot = listBase.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? listBase : listBase.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : listBase.substr(dot);
    if (hidden) {
        extension = ".rescue";
        if (!name.empty() && name[0] == '.')
            name.remove_prefix(1);
    }
    if (stem.empty() || name.size() <= stem.size() ||
        !sameLetters(name.substr(0, stem.size()), stem))
        return false;
    name.remove_prefix(stem.size());
    std::size_t n = stampLength(name);
    return n > 0 && sameLetters(name.substr(n), extension);
}

bool laterThan(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool listChangedAt(std::string_view listName, struct timespec& when) {
    static HostPath path;
    struct stat st;
    if (hostPathOf(listName, PathLookup::open, path) != 0 || ::stat(path.host(), &st) != 0)
        return false;
    when = st.st_mtim;
    return true;
}

namespace {

// The rescues of the list in every place: the state folder's choices, beside
// the list, and the folder under /var/tmp. `list` is the status of the
// list's file where only rescues newer than it are wanted, else nullptr.
void searchEveryPlace(std::string_view listName, Search& search, const struct stat* list,
                      const HostPath* listPath = nullptr) {
    char path[HostPath::capacity];
    search.after = list != nullptr ? &list->st_mtim : nullptr;
    for (unsigned which = 0; rescueFolderChoice(which, path, sizeof path); ++which)
        if (privateFolder(path))
            searchFolder(path, search, false);
    // Beside the list: its own folder by its whole path, so that the path
    // found tells where it is. A save's rename changes the folder and the
    // list's status at the same moment: a rescue made there since is later.
    static HostPath file, folder;
    std::string_view base;
    bool placed = listPath != nullptr ? splitHostPath(*listPath, folder, base)
                                      : hostPathOf(listName, PathLookup::create, file) == 0 &&
                                            splitHostPath(file, folder, base);
    if (placed) {
        char here[HostPath::capacity];
        if (folder.length == 0 && ::getcwd(here, sizeof here) != nullptr)
            folder.append(here);
        search.base = base;
        search.after = list != nullptr ? &list->st_ctim : nullptr;
        searchFolder(folder.host(), search, true);
        search.base = dosBaseName(listName);
        search.after = list != nullptr ? &list->st_mtim : nullptr;
    }
    if (tempRescueFolder(path, sizeof path) && ownPrivateFolder(path))
        searchFolder(path, search, false);
}

} // namespace

void findRescues(std::string_view listName, void (*found)(const FoundRescue&, void*),
                 void* context) {
    Search search{dosBaseName(listName), found, context};
    searchEveryPlace(listName, search, nullptr);
}

bool newerRescue(std::string_view listName, FoundRescue& newest) {
    static HostPath path;
    struct stat list;
    // The list the program holds, by a bare name in the current folder: its
    // status from the descriptor held, its folder the current one, with no
    // look-up of the name (a reading of the folder) at every load.
    int held = heldListFd(listName);
    if (held >= 0 && listName.find_first_of("\\/:") == std::string_view::npos) {
        path.clear();
        if (!path.append(listName) || ::fstat(held, &list) != 0)
            return false;
    } else if (hostPathOf(listName, PathLookup::open, path) != 0 ||
               ::stat(path.host(), &list) != 0) {
        return false;
    }
    newest = FoundRescue{};
    Search search{dosBaseName(listName), newestOf, &newest};
    searchEveryPlace(listName, search, &list, &path);
    return newest.path.length != 0 && laterThan(newest.made, list.st_mtim);
}
