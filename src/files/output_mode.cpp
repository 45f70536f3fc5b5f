#include "files/output_mode.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool known = false;
mode_t listMode = 0;
gid_t listGroup = 0;
// What the folders on the list's path let through: checked when the list's
// path is known, else taken as open.
bool pathKnown = false;
bool othersReach = true, groupReaches = true;
// The list's folder, by device and inode.
dev_t listFolderDevice = 0;
ino_t listFolderInode = 0;
// The list's whole path, whose folders are looked at when an output is
// first made (settleReach): a list is loaded far more often than anything
// is made of it, and the walk up its path takes a status a folder.
char reachPath[PATH_MAX];
bool reachPending = false;

// The folder part of a whole path, in place.
void cutToFolder(char* path) {
    char* slash = std::strrchr(path, '/');
    if (slash == path)
        slash[1] = '\0';
    else if (slash != nullptr)
        *slash = '\0';
}

// Whether every folder above the file at `path` (a whole path) lets the
// others, or the group `group`, search it. A folder that cannot be looked at
// lets nobody through.
void reachOf(const char* path, gid_t group, bool& others, bool& groupThrough) {
    others = groupThrough = true;
    char dir[PATH_MAX];
    std::size_t n = std::strlen(path);
    if (n >= sizeof dir) {
        others = groupThrough = false;
        return;
    }
    std::memcpy(dir, path, n + 1);
    for (;;) {
        char* slash = std::strrchr(dir, '/');
        if (slash == nullptr)
            return;
        if (slash == dir)
            slash[1] = '\0';
        else
            *slash = '\0';
        struct stat st;
        if (::stat(dir, &st) != 0) {
            others = groupThrough = false;
            return;
        }
        others = others && (st.st_mode & S_IXOTH) != 0;
        groupThrough = groupThrough &&
                       (st.st_gid == group ? (st.st_mode & S_IXGRP) : (st.st_mode & S_IXOTH)) != 0;
        if (slash == dir)
            return;
    }
}

// The whole path of `path` (its folder resolved; the file need not exist).
bool wholePath(const char* path, char (&out)[PATH_MAX]) {
    if (::realpath(path, out) != nullptr)
        return true;
    const char* slash = std::strrchr(path, '/');
    char dir[PATH_MAX];
    const char* base = path;
    if (slash == nullptr) {
        std::strcpy(dir, ".");
    } else {
        std::size_t n = static_cast<std::size_t>(slash - path);
        if (n >= sizeof dir)
            return false;
        std::memcpy(dir, path, n);
        dir[n == 0 ? 1 : n] = '\0';
        if (n == 0)
            dir[0] = '/';
        base = slash + 1;
    }
    char real[PATH_MAX];
    if (::realpath(dir, real) == nullptr)
        return false;
    std::size_t a = std::strlen(real), b = std::strlen(base);
    if (a + 1 + b >= sizeof out)
        return false;
    std::memcpy(out, real, a);
    std::size_t at = a;
    if (a == 0 || real[a - 1] != '/')
        out[at++] = '/';
    std::memcpy(out + at, base, b + 1);
    return true;
}

} // namespace

void rememberOutputSource(const struct stat& list) {
    known = true;
    reachPending = false;
    listMode = list.st_mode;
    listGroup = list.st_gid;
    pathKnown = false;
    othersReach = groupReaches = true;
}

void rememberOutputSource(const struct stat& list, const char* listPath) {
    rememberOutputSource(list);
    pathKnown = true;
    // The whole path now (the current folder may change before an output is
    // made); what its folders let through when an output is made.
    if (!wholePath(listPath, reachPath)) {
        othersReach = groupReaches = false;
        return;
    }
    reachPending = true;
}

namespace {

// What the folders on the list's path let through, and the list's folder,
// looked at once, when the first output asks.
void settleReach() {
    if (!reachPending)
        return;
    reachPending = false;
    reachOf(reachPath, listGroup, othersReach, groupReaches);
    cutToFolder(reachPath);
    struct stat folder;
    if (::stat(reachPath, &folder) == 0) {
        listFolderDevice = folder.st_dev;
        listFolderInode = folder.st_ino;
    }
}

} // namespace

void forgetOutputSource() {
    known = false;
}

mode_t outputModeFor(const struct stat* list) {
    if (list == nullptr)
        return 0600;
    // Its owner reads and writes it (a list that may only be read would
    // otherwise give a report that the next one cannot replace); the group
    // and the others get at most what they have of the list. Never execute,
    // set-id or sticky bits: an output is data.
    return 0600 | (list->st_mode & 0066);
}

mode_t newOutputMode() {
    if (!known)
        return 0600;
    settleReach();
    struct stat st{};
    st.st_mode = listMode;
    mode_t mode = outputModeFor(&st);
    if (!othersReach)
        mode &= ~static_cast<mode_t>(0006);
    if (!groupReaches)
        mode &= ~static_cast<mode_t>(0060);
    return mode;
}

mode_t newOutputMode(const char* outputPath) {
    if (!known || !pathKnown)
        return newOutputMode();
    settleReach();
    struct stat st{};
    st.st_mode = listMode;
    mode_t mode = outputModeFor(&st);
    if (!othersReach)
        mode &= ~static_cast<mode_t>(0006);
    if ((mode & 0060) == 0)
        return mode;
    // The group a new file there gets: the folder's where it passes its
    // group on (set-group-ID), else ours.
    char path[PATH_MAX];
    bool keep = wholePath(outputPath, path);
    if (keep) {
        char dir[PATH_MAX];
        std::memcpy(dir, path, sizeof dir);
        cutToFolder(dir);
        struct stat folder;
        keep = ::stat(dir, &folder) == 0;
        gid_t group = keep && (folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid();
        keep = keep && group == listGroup;
        // And the list's group reaches the output: beside the list, where
        // whoever reaches the list reaches it (a folder's default ACL gives
        // it what it gave the list), or elsewhere through every folder on
        // its path, the output's own among them.
        bool beside = folder.st_dev == listFolderDevice && folder.st_ino == listFolderInode;
        bool others = false, groupThrough = false;
        if (keep && !beside)
            reachOf(path, listGroup, others, groupThrough);
        keep = keep && (beside || (groupReaches && groupThrough));
    }
    if (!keep)
        mode &= ~static_cast<mode_t>(0060);
    return mode;
}
