#pragma once
// A whole new version of a file by its host path, for the companion commands'
// outputs and settings: the bytes go to a hidden file beside it
// (files/save/hidden_file.h), which is synced and renamed over it once it is
// whole, so the old file stays as it was when the new one fails. The new
// version keeps the old file's owner (where we may give it) and permissions
// (files/save/file_copy.h). A path that is a symbolic link is replaced by the file
// itself; a caller that writes at the link's target resolves it first.

#include <sys/types.h>

#include <cstdint>
#include <string_view>

// The step that failed.
enum class ReplaceStep : std::uint8_t {
    none,       // the new version is in place
    hiddenFile, // the folder takes no new file (or the path does not fit)
    write,      // writing, owner and permissions, or the sync of the new version
    rename,     // the new version could not take the old one's place
    // A name in the folder led to another file than the one written:
    // someone else renamed or replaced it meanwhile, and the path may now
    // lead elsewhere (files/save/hidden_file.h: renameHiddenFile).
    nameChanged,
};

struct ReplaceResult {
    ReplaceStep failed;
    int err; // the errno of the failure, 0 without one
};

// Replaces the file at `path` by `bytes`; a new file is created with the
// permissions `newMode`, less what the umask or the folder's default ACL
// take. The bytes go through the hidden file's own descriptor, and its name
// is renamed over the path only while it leads to that file. Hidden files that killed runs left beside it are removed first;
// after the rename the folder is synced as far as the file system can. On a
// failure nothing new is left behind.
ReplaceResult replaceWholeFile(const char* path, std::string_view bytes, mode_t newMode);
