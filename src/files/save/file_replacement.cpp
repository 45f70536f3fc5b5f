#include "files/save/file_replacement.h"

#include <sys/stat.h>

#include <cerrno>

#include "files/dos_paths.h"
#include "files/save/file_copy.h"
#include "files/save/hidden_file.h"
#include "files/host_calls.h"

ReplaceResult replaceWholeFile(const char* path, std::string_view bytes, mode_t newMode) {
    static HostPath target, dir, temp;
    std::string_view base;
    target.clear();
    if (!target.append(path) || !splitHostPath(target, dir, base))
        return {ReplaceStep::hiddenFile, ENAMETOOLONG};
    struct stat old;
    bool exists = ::stat(target.text, &old) == 0;
    removeStaleTemps(dir, base);
    // A new file is made with its mode at once, so that the umask and the
    // folder's default ACL act on it as on any new file.
    struct stat mine;
    int fd = makeHiddenFile(dir, base, temp, exists ? 0600 : newMode, mine);
    if (fd < 0)
        return {ReplaceStep::hiddenFile, errno};
    bool ok = writeWhole(fd, bytes.data(), bytes.size()) && (!exists || takeOwnerAndMode(fd, old));
    if (!ok) {
        int err = errno;
        dropHiddenFile(fd, temp);
        return {ReplaceStep::write, err};
    }
    if (!syncAndClose(fd, temp))
        return {ReplaceStep::write, errno};
    if (int err = renameHiddenFile(temp.text, mine, target.text)) {
        dropHiddenFile(-1, temp);
        return {lastRenameMisled() ? ReplaceStep::nameChanged : ReplaceStep::rename, err};
    }
    temp.clear();
    // The new version is in place; a folder that cannot be synced keeps it
    // all the same.
    syncDirectory(dir);
    return {ReplaceStep::none, 0};
}
