/*
 * Works out where rescue files go and what they are called, and makes their folders. Paths are
 * built in the caller's buffer, and one that does not fit is refused. openStateFolder counts
 * rescueFolderChoice up from 0 until it answers false, makes each folder with makeFolders and
 * tests it with privateFolder before use. The shared place has its own pair: tempRescueFolder
 * gives the path, makeTempRescueFolder makes and tests it.
 */
#include "files/save/rescue_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Appends `text` to the 0-ended `out`; false when it does not fit.
bool append(char* out, std::size_t capacity, std::size_t& length, std::string_view text) {
    // The >= keeps a byte for the closing 0: with a capacity of 8 and 3 bytes used, 4 more fit and
    // 5 do not.
    if (length + text.size() >= capacity)
        return false;
    std::memcpy(out + length, text.data(), text.size());
    length += text.size();
    out[length] = '\0';
    return true;
}

const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // Reached when HOME is unset or not an absolute path. The string found lies in storage that a
    // later look-up may overwrite, so it must be copied soon, as rescueFolderChoice does.
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? user->pw_dir
                                                                              : nullptr;
}

} // namespace

bool rescueFolderChoice(unsigned which, char* out, std::size_t capacity) {
    std::size_t length = 0;
    if (capacity == 0)
        return false;
    out[0] = '\0';
    const char* state = std::getenv("XDG_STATE_HOME");
    bool stateSet = state != nullptr && state[0] == '/';
    if (which == 0 && stateSet)
        return append(out, capacity, length, state) &&
               append(out, capacity, length, "/kwanto/rescue");
    // With an absolute XDG_STATE_HOME, 0 is that folder and 1 the home folder; otherwise 0 is the
    // home folder and 1 already ends the choices.
    if (which != (stateSet ? 1u : 0u))
        return false;
    const char* home = homeFolder();
    return home != nullptr && append(out, capacity, length, home) &&
           append(out, capacity, length, "/.local/state/kwanto/rescue");
}

bool rescueFolder(char* out, std::size_t capacity) {
    return rescueFolderChoice(0, out, capacity);
}

bool privateFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0 && ::access(path, W_OK | X_OK) == 0;
}

bool rescueFileName(std::string_view listName, const std::tm& when, unsigned attempt, char* out,
                    std::size_t capacity) {
    // Stamp and number go before the last dot, so the extension stays last: A.SDF becomes A, the
    // stamp, -2 and .SDF at the second attempt.
    std::size_t dot = listName.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? listName : listName.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : listName.substr(dot);
    char stamp[48];
    int n = std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d_%02d-%02d-%02d", when.tm_year + 1900,
                          when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof stamp)
        return false;
    char tryText[16] = "";
    if (attempt >= 2)
        std::snprintf(tryText, sizeof tryText, "-%u", attempt);
    std::size_t length = 0;
    if (capacity == 0)
        return false;
    out[0] = '\0';
    return append(out, capacity, length, stem) && append(out, capacity, length, stamp) &&
           append(out, capacity, length, tryText) && append(out, capacity, length, extension);
}

int makeFolders(const char* path) {
    char partial[4096];
    std::size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof partial)
        return ENAMETOOLONG;
    std::memcpy(partial, path, length + 1);
    // Each folder from the top down; those that are there are left as they are.
    for (std::size_t i = 1; i <= length; ++i) {
        // Starting at 1 passes over a leading slash, and going as far as `length` lets the closing
        // 0 end the last name: /a/b makes /a, then /a/b.
        if (partial[i] != '/' && partial[i] != '\0')
            continue;
        char kept = partial[i];
        partial[i] = '\0';
        if (::mkdir(partial, 0700) != 0 && errno != EEXIST) {
            int err = errno;
            partial[i] = kept;
            return err;
        }
        partial[i] = kept;
    }
    struct stat st;
    // mkdir gives EEXIST for a plain file of that name too, so what stands at the end of the path
    // is looked at once more.
    if (::stat(path, &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool tempRescueFolder(char* out, std::size_t capacity) {
    int n = std::snprintf(out, capacity, "/var/tmp/kwanto-%u", static_cast<unsigned>(::geteuid()));
    return n > 0 && static_cast<std::size_t>(n) < capacity;
}

int makeTempRescueFolder(const char* path) {
    if (::mkdir(path, 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st;
    // lstat, since any account may make names in /var/tmp: a link placed there must show as a
    // link, not as the folder it leads to.
    if (::lstat(path, &st) != 0)
        return errno;
    // Made by another account, a link, or opened up since: not ours to use.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return EACCES;
    return ::access(path, W_OK | X_OK) == 0 ? 0 : errno;
}
