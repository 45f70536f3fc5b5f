#pragma once
// What a command of this package does with its arguments before it takes the
// terminal: --help and --version print to standard output and end the run,
// the program takes a folder to start in, anything else is a usage error. The full-screen program also refuses to
// start when standard input or output is not a terminal, so that it never
// draws into a pipe or a file.

#include <cstdio>
#include <string>
#include <string_view>

struct CommandInfo {
    std::string_view name;     // the command as it is typed, for messages
    std::string_view version;  // the line --version prints
    const char* help;          // the text --help prints, in English (translated as printed)
    std::string_view synopsis; // the arguments it takes, for the usage line
};

// The grade-list program.
extern const CommandInfo kwantoCommand;

// Exit codes besides 0: a wrong argument, or no terminal to run in.
constexpr int usageExitCode = 2;

// A text from outside in a message, its control characters as '?'.
std::string shownArgument(std::string_view text);

// The program's own arguments: none, the folder to open the list choice in
// (DIR or -C DIR; "--" ends the options), or --check-config, --help or
// --version alone.
// Returns -1 when the program is to run, with `folder` the folder given or
// nullptr; otherwise the exit code, after the help or version text went to
// `out` (0) or a one-line usage error to `err` (usageExitCode).
int handleProgramArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                           const char*& folder);

// --help or --version as the only argument: prints and gives 0; so does
// --check-config, which checks the settings (files/platform_settings.h) and
// gives 0 or 2. Otherwise -1, and nothing is printed; a command with options
// of its own calls this first.
int handleInfoOption(const CommandInfo& command, int argc, const char* const* argv,
                     std::FILE* out);

// The one-line usage error for `argument`: "<name>: <problem> '<argument>'"
// and the usage line; `problem` is in the language of the messages already. Control characters of the argument are shown as
// '?', so that a stray escape sequence cannot reach the terminal. Gives
// usageExitCode.
int usageError(const CommandInfo& command, std::string_view problem, std::string_view argument,
               std::FILE* err);

// True when both descriptors are terminals. Otherwise says so in one line on
// `err` and gives false; the caller then ends with usageExitCode.
bool checkTerminal(const CommandInfo& command, int inFd, int outFd, std::FILE* err);

// What keeps the full-screen program out of a terminal that is there.
enum class TerminalTypeProblem {
    unknown,    // no description of the terminal type is found
    noCursorAt, // the terminal cannot place the cursor (such as TERM=dumb)
};

// Says in one line on `err` why the terminal type `term` (the value of TERM,
// empty or null when it is not set) cannot show the screen; the caller then
// ends with usageExitCode. Control characters of `term` are shown as '?'.
void refuseTerminalType(const CommandInfo& command, const char* term, TerminalTypeProblem problem,
                        std::FILE* err);

// Says in one line on `err` that the terminal cannot be opened and why (a
// text such as "too many open files"); the caller then ends with
// usageExitCode.
void refuseTerminalOpen(const CommandInfo& command, std::string_view reason, std::FILE* err);
