#include "files/save/rescue_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "files/dos_errors.h"
#include "files/save/file_copy.h"
#include "files/save/hidden_file.h"
#include "files/host_calls.h"
#include "files/save/rescue_path.h"

int openRescueFolder(HostPath& folder) {
    folder.clear();
    char path[HostPath::capacity];
    if (!rescueFolder(path, sizeof path))
        return ENOENT; // no home folder is known
    if (!folder.append(path))
        return ENAMETOOLONG;
    return makeFolders(folder.text);
}

int takeFreeRescueName(HostPath& temp, const HostPath& folder, std::string_view listName,
                       HostPath& final) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (unsigned attempt = 1; attempt <= 100; ++attempt) {
        char name[256];
        if (!rescueFileName(listName, local, attempt, name, sizeof name) ||
            !joinHostPath(folder, name, final))
            return ENAMETOOLONG;
        int r = retried([&] { return hostCalls::renameNoReplace(temp.text, final.text); });
        // A file system without the no-replace rename: look first.
        if (r < 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st;
            if (::lstat(final.text, &st) == 0)
                continue;
            r = retried([&] { return hostCalls::rename(temp.text, final.text); });
        }
        if (r == 0) {
            temp.clear();
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

std::uint8_t rescueCopy(int source, std::string_view listName, HostPath& copy) {
    static HostPath folder, temp;
    if (int err = openRescueFolder(folder))
        return dosErrorFromErrno(err, true);
    removeStaleTemps(folder, listName);
    int fd = makeHiddenFile(folder, listName, temp);
    if (fd < 0)
        return dosErrorFromErrno(errno, true);
    if (!copyContents(source, fd)) {
        int err = errno;
        dropHiddenFile(fd, temp);
        return dosErrorFromErrno(err, true);
    }
    if (!syncAndClose(fd, temp))
        return dosErrorFromErrno(errno, true);
    if (int err = takeFreeRescueName(temp, folder, listName, copy)) {
        dropHiddenFile(-1, temp);
        return dosErrorFromErrno(err, true);
    }
    return syncDirectory(folder);
}
