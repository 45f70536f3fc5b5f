#include "app/command_line.h"

#include <unistd.h>

namespace {

void put(std::string_view text, std::FILE* to) { std::fwrite(text.data(), 1, text.size(), to); }

bool isInfoOption(std::string_view arg) { return arg == "--help" || arg == "--version"; }

} // namespace

const CommandInfo kwantoCommand = {
    "kwanto",
    "KWANTO " KWANTO_VERSION,
    R"(Usage: kwanto [--help | --version]

KWANTO keeps the grade list of one class in one subject: works with their
weightings and dates, and one grade per student and work. Grades are typed
while the weighted averages of the student and of the class follow; a grade
report goes to the printer; a changed list is written back when it is left.
It draws a 40x8 screen in the terminal; its texts are Dutch.

It works on the grade lists KL*.SDF of the current directory: the file
KL + subject + class + .SDF, chosen by typing the subject (2 characters) and
the class (3 characters); a blank stands as _ in the name. A list file in
UTF-8 (with a byte order mark, or with letters beyond ASCII) is shown in the
program's code page 437, a letter it lacks as the nearest one (s for ş), and
written back in UTF-8 with every unchanged text as it was; any other file is
code page 437. Lines may end in CR LF or LF. "FILE ... niet gevonden": a new
class's list is made with kwanto-list new (see kwanto-list --help).

Keys:
  Enter               accept the field or answer, go on
  Esc                 leave the grade screen or the list; in a field of the
                      list choice or of a work, and in the picker of
                      choice 1, the same as Enter
  Backspace, Delete   remove the character before or under the cursor
  Left, Right         move the cursor within a field
  Up, PgUp, F7        the previous student or work
  Down, PgDn, Alt+M   the next student or work (Alt+M: Esc m)
  j                   yes, at the questions
  numeric keypad      digits, . and Enter as on the main keyboard
Ctrl+C is a key like any other; it does not stop the program. SIGINT,
SIGTERM and SIGHUP save a changed list and end it.

Environment:
  KWANTO_DRIVE_C     the directory that stands for drive C:; the printer
                     setup is read from its SYSTEM/PERMDATA.DAT
                     (default $XDG_DATA_HOME/kwanto/C, ~/.local/share/kwanto/C)
  KWANTO_PRN         where the printer PRN goes: cups (CUPS's default
                     destination), cups:QUEUE, a device or file path, or
                     |command (default cups)
  KWANTO_AUX         where the serial port AUX goes (default /dev/ttyS0)
  KWANTO_PRN_STATUS  a fixed printer status byte, decimal or 0x hex
                     (default: the printer's own status)
  KWANTO_PRN_CHARSET the report's encoding, cp437 or utf-8 (default:
                     cp437 to a device under /dev or another node that is
                     not a file, utf-8 to a file, a |command or CUPS)
  CUPS_SERVER        the CUPS scheduler of cups and cups:QUEUE

A CUPS queue gives the printer status (bits 0x01 time-out, 0x08 transfer
error, 0x10 selected, 0x20 no paper or printer, 0x80 not busy):
  0x90 idle, 0x10 printing: ready     0x80 paused: off line
  0x98 rejecting jobs                 0x88 paused and rejecting jobs
  0x30 no such queue or no libcups    0x01 the scheduler does not answer

Options:
  --help     show this text and exit
  --version  show the program's name and version and exit

Exit status: 0 when the program ends, 2 for a wrong argument, when
standard input or output is not a terminal, or when the terminal type
(TERM) is not set, not known or cannot place the cursor. See kwanto(1).
)",
    "[--help | --version]",
};

int handleInfoOption(const CommandInfo& command, int argc, const char* const* argv,
                     std::FILE* out) {
    if (argc != 2 || !isInfoOption(argv[1])) return -1;
    if (std::string_view(argv[1]) == "--help") {
        put(command.help, out);
    } else {
        put(command.version, out);
        put("\n", out);
    }
    std::fflush(out);
    return 0;
}

int usageError(const CommandInfo& command, std::string_view problem, std::string_view argument,
               std::FILE* err) {
    put(command.name, err);
    put(": ", err);
    put(problem, err);
    put(" '", err);
    for (char c : argument) {
        auto byte = static_cast<unsigned char>(c);
        std::fputc(byte < 32 || byte == 127 ? '?' : c, err);
    }
    put("'; usage: ", err);
    put(command.name, err);
    put(" ", err);
    put(command.synopsis, err);
    put("\n", err);
    std::fflush(err);
    return usageExitCode;
}

int handleCommandLine(const CommandInfo& command, int argc, const char* const* argv,
                      std::FILE* out, std::FILE* err) {
    if (argc <= 1) return -1;
    int done = handleInfoOption(command, argc, argv, out);
    if (done >= 0) return done;
    // The first argument that is wrong on its own, or the one after a valid
    // option (--help and --version take nothing more).
    int bad = isInfoOption(argv[1]) ? 2 : 1;
    std::string_view arg = argv[bad];
    bool option = arg.size() > 1 && arg[0] == '-' && !isInfoOption(arg);
    return usageError(command, option ? "unknown option" : "unexpected argument", arg, err);
}

bool checkTerminal(const CommandInfo& command, int inFd, int outFd, std::FILE* err) {
    bool inTty = isatty(inFd) == 1;
    bool outTty = isatty(outFd) == 1;
    if (inTty && outTty) return true;
    put(command.name, err);
    put(!inTty && !outTty ? ": standard input and output are not a terminal"
        : !inTty          ? ": standard input is not a terminal"
                          : ": standard output is not a terminal",
        err);
    put("; it runs full-screen in a terminal (see ", err);
    put(command.name, err);
    put(" --help)\n", err);
    std::fflush(err);
    return false;
}

void refuseTerminalType(const CommandInfo& command, const char* term, TerminalTypeProblem problem,
                        std::FILE* err) {
    std::string_view type = term != nullptr ? term : "";
    put(command.name, err);
    if (type.empty()) {
        put(": the terminal type is not set (TERM)", err);
    } else {
        put(": the terminal type '", err);
        for (char c : type) {
            auto byte = static_cast<unsigned char>(c);
            std::fputc(byte < 32 || byte == 127 ? '?' : c, err);
        }
        put(problem == TerminalTypeProblem::unknown ? "' (TERM) is not known on this system"
                                                    : "' (TERM) cannot place the cursor",
            err);
    }
    put("; it runs full-screen in a terminal (see ", err);
    put(command.name, err);
    put(" --help)\n", err);
    std::fflush(err);
}

void refuseTerminalOpen(const CommandInfo& command, std::string_view reason, std::FILE* err) {
    put(command.name, err);
    put(": the terminal cannot be opened: ", err);
    put(reason, err);
    put(" (see ", err);
    put(command.name, err);
    put(" --help)\n", err);
    std::fflush(err);
}
