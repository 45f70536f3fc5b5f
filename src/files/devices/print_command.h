#pragma once
// A print command ("|command" in a device setting, files/devices/device_settings.h):
// the program that receives a report on its standard input. A line with a
// character that needs a shell to mean what it says runs under /bin/sh -c;
// any other is split at blanks and its program looked up on PATH.

#include <sys/types.h>

#include <cstdint>
#include <string_view>

// How often a wait for a device or a print command looks whether the
// program was told to stop, in milliseconds.
constexpr int stopCheckMs = 100;

// The program of a command line can be found: a path that is executable, or
// a name in one of the PATH directories (for a shell line: the shell).
bool commandFound(std::string_view line);

// Starts the command with its standard input on a new pipe and its output
// on /dev/null (never on the terminal, which shows the program's screen). The
// command runs in a session of its own, without the terminal, so it can
// neither read its keys nor draw on it, and with SIGPIPE at its default. The
// program's end of the pipe in `fd` does not wait (a write that finds the pipe
// full returns EAGAIN); `child` is the command's process. 0 or a DOS error
// number.
std::uint8_t startPrintCommand(std::string_view line, int& fd, pid_t& child);
// The same for a program and its arguments as they are (argv, ending in a
// null pointer), no shell and no splitting: for arguments that come from a
// setting, such as a file name.
std::uint8_t startPrintProgram(char* const argv[], int& fd, pid_t& child);

// A companion command of the program (kwanto-list): beside the program's own
// executable, as installed and in a build tree, else on PATH. Its path in
// `path`; false when it is in neither place.
bool companionPath(const char* name, char (&path)[4096]);

// Whether the kwanto-list at `listPath` (from companionPath) has its PDF
// executable, kwanto-list-pdf of the package kwanto-pdf: in libexec/kwanto/
// beside its bin/ folder as installed, or in its own folder (a build tree).
// A kwanto-list found on PATH is taken to have it (its own refusal tells).
bool pdfMakerInstalled(const char (&listPath)[4096]);

// Waits for the print command to end; true when it ended with status 0. A
// command that never ends must not hold a program that is told to stop
// (hostStopPending): its process group gets SIGTERM, and SIGKILL when it has
// not ended 2 s later; the print then counts as failed.
bool waitForCommand(pid_t child);
