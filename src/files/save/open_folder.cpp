/*
 * Tells the user about a folder where accounts other than its owner could swap names: a test of
 * the mode bits, and a message that gives the folder's resolved path and is remembered by device
 * and inode.
 */
#include "files/save/open_folder.h"

#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "host/host.h"
#include "i18n/messages.h"

bool folderOpenToOthers(const char* dir) {
    // 0022 is the write bit of the group and of everyone: 0775 answers true, 0755 false, and 1777
    // false for its sticky bit. A path that cannot be looked at answers false too.
    struct stat st;
    return ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0022) != 0 &&
           (st.st_mode & S_ISVTX) == 0;
}

void noteOpenFolder(const char* dir) {
    struct stat st;
    if (!folderOpenToOthers(dir) || ::stat(dir, &st) != 0)
        return;
    // Each folder once, however many files are written there.
    static struct {
        dev_t device;
        ino_t inode;
    } told[8];
    static std::size_t toldCount = 0;
    for (std::size_t i = 0; i < toldCount; ++i)
        if (told[i].device == st.st_dev && told[i].inode == st.st_ino)
            return;
    if (toldCount < std::size(told))
        told[toldCount++] = {st.st_dev, st.st_ino};
    // By its whole path, so that the line says which folder it is.
    static char whole[PATH_MAX];
    if (::realpath(dir, whole) != nullptr)
        dir = whole;
    static char line[2 * PATH_MAX + 400];
    std::snprintf(line, sizeof line,
                  _("%s: the folder %s may be written by others than its owner and has no "
                    "sticky bit, so they can rename or replace the files written there; an "
                    "administrator makes it safe with: chmod +t %s"),
                  program_invocation_short_name, dir, dir);
    hostNoteForEnd(line);
}
