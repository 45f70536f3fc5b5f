#pragma once
// DOS names to host paths. A bare name is a file in the current directory, its
// letters matched without regard to case; "C:\DIR\NAME" (either slash) lives
// under the directory that KWANTO_DRIVE_C names (by default
// $XDG_DATA_HOME/kwanto/C or ~/.local/share/kwanto/C). PRN, AUX and the other
// device names are no files: they reach the devices (files/devices/devices.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

// A host path in a fixed buffer, as the program allocates nothing while it
// runs. Appends that would not fit fail and leave the path as it was.
struct HostPath {
    static constexpr std::size_t capacity = 4096;
    char text[capacity];
    std::size_t length;

    void clear();
    bool append(std::string_view part);
    // Appends a '/' unless the path is empty or already ends with one.
    bool appendSeparator();
    std::string_view view() const { return {text, length}; }
    // The path to hand to the host: "." for the empty path.
    const char* host() const { return length == 0 ? "." : text; }
};

// `name` in the folder `dir` (the empty path for the current one); false when
// it does not fit.
bool joinHostPath(const HostPath& dir, std::string_view name, HostPath& path);

// The folder of a host path (empty for a bare name, "/" at the root) and its
// last part, which stays in `file`; false when the folder does not fit.
bool splitHostPath(const HostPath& file, HostPath& dir, std::string_view& base);

// The last part of a DOS name, after its drive and folders: the file's own
// name.
std::string_view dosBaseName(std::string_view name);

// ASCII letters compared without regard to case, as DOS compares names.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// A bare file name in the current directory: no drive, no directory and no
// character that DOS refuses in a name (* ? " < > | : or a control character).
bool isPlainFileName(std::string_view name);

// A DOS name that does not depend on the current directory: it names its
// drive (a letter and ':') or starts at the drive's root (either slash).
bool isRootedDosName(std::string_view name);

// No part of a DOS name between its separators holds a character that DOS
// refuses in a name (a drive's colon among them: give the name after its
// drive).
bool hasOnlyNameCharacters(std::string_view name);

// The directory that stands for drive C:, from the environment; false when
// none is known or it does not fit.
bool driveCRoot(HostPath& path);

enum class PathLookup {
    open,   // an existing file
    create, // an existing file, or a new one in an existing folder
    // A file and its folders as a caller makes them where they are missing
    // (a companion command): the parts that are missing take their names in
    // capitals, as DOS writes the names it makes.
    makeWithFolders,
};

// The host path of a DOS name: 0 or a DOS error number. An open finds an
// existing file whatever the case of its name (fileNotFound when there is
// none); a create takes an existing file's own name, or else the name as
// given. Directories are matched the same way and must exist, but for
// makeWithFolders. ".." never climbs above the current directory or the
// drive's root.
std::uint8_t hostPathOf(std::string_view name, PathLookup lookup, HostPath& path);

// The same lookup, which also hands every entry of the folder that holds the
// file to `seen` (with `context`, where `seen` is given) as it reads that
// folder, the whole of it: a caller with its own use for the folder's names
// (the safe save's clean-up of what killed saves left there) needs no second
// reading of the folder. No entry is seen when that folder is not there.
// With `folder`, the descriptor the folder was read by is left open there
// for the caller to close (the save syncs the folder by it after its
// rename); -1 when the folder was not read or the lookup failed.
using FolderEntrySeen = void (*)(std::string_view entry, void* context);
std::uint8_t hostPathOf(std::string_view name, PathLookup lookup, HostPath& path,
                        FolderEntrySeen seen, void* context, int* folder = nullptr);

// Opens the existing regular file of a DOS name for reading: 0 and the
// descriptor, or a DOS error number. Devices, FIFOs and directories are
// refused, so an open can never block.
std::uint8_t openRegularForReading(std::string_view name, int& fd);
