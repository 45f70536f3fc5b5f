#pragma once
// The system settings file C:\SYSTEM\PERMDATA.DAT as kwanto-printer finds,
// reads and writes it. The bytes and their offsets are the program's
// (printing/printer_settings.h); every byte that is not set is kept.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The reason for a failed read, for messages.
std::string readErrorText(int error);

// What the command line asks to change; an empty field stays as it is.
struct SettingsChange {
    std::optional<std::uint8_t> port, pageLength, lineEnd, top, bottom, left;
    std::optional<std::string> device, init;
    bool checkConfig = false; // --check-config: check kwanto's settings instead
};

// The printer settings held by a settings file, or the defaults of the
// parallel printer without one.
struct SettingsValues {
    std::uint8_t port = 0, pageLength = 66, top = 2, bottom = 5, left = 1, lineEnd = 1;
    std::string device = "PRN", init;
};

// The longest output name and initialisation text the file holds.
constexpr std::size_t maxDeviceName = 80, maxInitText = 128;

// The settings file as kwanto finds it (files/dos_paths.h): on the folder
// that stands for drive C: (KWANTO_DRIVE_C, else $XDG_DATA_HOME/kwanto/C,
// else ~/.local/share/kwanto/C), its folder and its name matched without
// regard to case as kwanto opens it, in capitals where they are not there.
// None when there is no drive C:.
std::optional<std::filesystem::path> settingsPath();

// The whole file, or nothing when it is not there or cannot be read; `error`
// is then the reason (ENOENT when it is not there, notRegularFile for a FIFO,
// a device or a folder, which kwanto does not read either).
constexpr int notRegularFile = -1;
std::optional<std::string> readSettingsFile(const std::filesystem::path& path, int& error);

// The settings as kwanto reads them from the bytes: bytes past the end of a
// short file are 0.
SettingsValues settingsOf(const std::string& bytes);

// Writes the change into the settings file of the drive, creating the file
// and its folder when needed (a new file starts from the defaults), the safe
// way: the old file stays whole until the new one is, a file that is a
// symbolic link is replaced at its target, and an existing file keeps its
// owner, group and mode. Fails (failure.h), and
// changes nothing, when there is no drive C: or the file cannot be read or
// written.
void applyChange(const SettingsChange& change);
