/*
 * Derives the backup's name, then fills a hidden file and renames it only after the sync; the
 * paths are static, so one call runs at a time.
 */
#include "files/save/backup_file.h"

#include <cerrno>
#include <cstring>

#include "files/save/file_copy.h"
#include "files/save/hidden_file.h"
#include "files/host_calls.h"

bool backupNameOf(std::string_view base, char* out, std::size_t capacity) {
    std::size_t dot = base.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? base : base.substr(0, dot);
    bool lower = dot != std::string_view::npos && dot + 1 < base.size();
    // Without a dot, npos + 1 wraps to 0, but `lower` is already false and the loop is skipped.
    for (std::size_t i = dot + 1; lower && i < base.size(); ++i)
        lower = !(base[i] >= 'A' && base[i] <= 'Z');
    std::string_view extension = lower ? ".bak" : ".BAK";
    // Equality fails too, as the NUL needs a byte: KLNE3B_.BAK takes 11 characters, so capacity
    // 12.
    if (stem.size() + extension.size() >= capacity)
        return false;
    std::memcpy(out, stem.data(), stem.size());
    std::memcpy(out + stem.size(), extension.data(), extension.size());
    out[stem.size() + extension.size()] = '\0';
    return true;
}

int keepBackup(int source, const struct stat& old, const HostPath& dir, std::string_view base,
               char (&name)[256]) {
    static HostPath backup, temp;
    if (!backupNameOf(base, name, sizeof name) || !joinHostPath(dir, name, backup)) {
        // No fitting name counts as success without a backup.
        name[0] = '\0';
        return 0;
    }
    struct stat mine;
    int fd = makeHiddenFile(dir, name, temp, 0600, mine);
    if (fd < 0)
        return errno;
    if (!copyContents(source, fd, old.st_size) || !takeOwnerAndMode(fd, old, mine)) {
        // Saved first, since the close and unlink may change errno.
        int err = errno;
        dropHiddenFile(fd, temp);
        return err;
    }
    copyExtendedAttributes(source, fd);
    if (!syncAndClose(fd, temp))
        return errno;
    if (int err = renameHiddenFile(temp.text, mine, backup.text)) {
        // The descriptor is already closed, hence -1.
        dropHiddenFile(-1, temp);
        return err;
    }
    return 0;
}
