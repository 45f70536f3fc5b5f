/*
 * Handles what happens on the command line before the full screen starts: the information options,
 * the choice of folder, and the refusals when the arguments or the terminal will not do. The
 * parsers return -1 to go on and otherwise the exit code to end with, while the terminal refusals
 * only write their message. Messages are translated patterns filled with the command's name, so
 * other commands can share all but the program's own argument parser by passing their own
 * CommandInfo.
 */
#include "app/command_line.h"

#include <string>
#include <unistd.h>

#include "files/platform_settings.h"
#include "i18n/messages.h"

namespace {

// Writes by length, so the view needs no closing zero and a '%' in the text has no effect.
void put(std::string_view text, std::FILE* to) { std::fwrite(text.data(), 1, text.size(), to); }

// One line on `err`, as it is, and out at once.
void say(const std::string& line, std::FILE* err) {
    put(line, err);
    put("\n", err);
    std::fflush(err);
}

// A text from outside (an argument, TERM) in a message: control characters
// as '?', so that a stray escape sequence cannot reach the terminal.
std::string shown(std::string_view text) {
    // The cast keeps UTF-8 letters: as signed chars their bytes would be negative, below 32, and
    // turn into '?'. An ESC followed by "[2J" comes out as "?[2J".
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

bool isInfoOption(std::string_view arg) {
    return arg == "--help" || arg == "--version" || arg == "--check-config";
}

} // namespace

std::string shownArgument(std::string_view text) { return shown(text); }

// N_ only marks the help for translation; the lookup happens when it is printed. A new option has
// to be added to this text, to the synopsis below it and to the parser.
const CommandInfo kwantoCommand = {
    "kwanto",
    "KWANTO " KWANTO_VERSION,
    N_(R"(Usage: kwanto [DIR | -C DIR | --check-config | --help | --version]

KWANTO keeps the grade list of one class in one subject: works with their
weightings and dates, and one grade per student and work. Grades are typed
while the weighted averages of the student and of the class follow; a grade
report goes to the printer; a changed list is written back when it is left.
It draws a 40x8 screen in the terminal; its texts are Dutch.

It works on the grade lists KL*.SDF of DIR or the current folder: the file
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
                     |command (default cups); or the report as a PDF made
                     by kwanto-list: pdf:FILE, cups-pdf or cups-pdf:QUEUE
  KWANTO_AUX         where the serial port AUX goes (default /dev/ttyS0)
  KWANTO_PRN_STATUS  a fixed printer status byte, decimal or 0x hex
                     (default: the printer's own status)
  KWANTO_PRN_CHARSET the report's encoding, cp437 or utf-8 (default:
                     cp437 to a device under /dev or another node that is
                     not a file, utf-8 to a file, a |command or CUPS)
  CUPS_SERVER        the CUPS scheduler of cups and cups:QUEUE
  KWANTO_ORIGIN      top-left: the screen in the terminal's top-left corner
                     (default: in the middle of a larger terminal)
Drive C:, the printer and the report's encoding may also be set in
~/.config/kwanto/kwanto.conf or by the administrator in
/etc/kwanto/kwanto.conf (drive_c, printer, report_charset); the
environment overrides both. In the administrator's file an unknown key, a
key given twice or a file that cannot be read is told in a line and
skipped; a wrong value stops the program, as anything wrong in the user's
file does. kwanto --check-config lists every problem.

A CUPS queue gives the printer status (bits 0x01 time-out, 0x08 transfer
error, 0x10 selected, 0x20 no paper or printer, 0x80 not busy):
  0x90 idle, 0x10 printing: ready     0x80 paused: off line
  0x98 rejecting jobs                 0x88 paused and rejecting jobs
  0x30 no such queue or no libcups    0x01 the scheduler does not answer

Options:
  DIR, -C DIR     open the list choice in the folder DIR
  --check-config  read every configuration file and the environment, show
                  each problem with its file and line, and exit (0 when
                  there is none, 2 otherwise)
  --help          show this text and exit
  --version       show the program's name and version and exit

Exit status: 0 when every change is in its list, 3 when changes went to a
rescue file, 4 when changes could not be kept anywhere; 2 for a wrong
argument, a folder that cannot be entered, a wrong configuration file,
when standard input or output is not a terminal, or when the terminal type
(TERM) is not set, not known or cannot place the cursor. See kwanto(1).
)"),
    "[DIR | -C DIR | --check-config | --help | --version]",
};

// Returns -1 unless the command line is exactly one information option. The count is tested first,
// so argv[1] is there when it is read.
int handleInfoOption(const CommandInfo& command, int argc, const char* const* argv,
                     std::FILE* out) {
    if (argc != 2 || !isInfoOption(argv[1])) return -1;
    if (std::string_view(argv[1]) == "--check-config") {
        std::fflush(out);
        // The temporary string lives until the call returns, which is long enough for the pointer.
        // The result becomes the exit code.
        return checkPlatformSettings(std::string(command.name).c_str(), out);
    }
    if (std::string_view(argv[1]) == "--help") {
        // Translated here and not at start-up, so the locale must be set before this call.
        put(gettext(command.help), out);
    } else {
        put(command.version, out);
        put("\n", out);
    }
    std::fflush(out);
    return 0;
}

// Returns the exit code so that a caller can report and leave in one statement. With -x the line
// begins "kwanto: unknown option '-x'; usage: kwanto [DIR". Only `argument` is passed through
// shown(), so `problem` must be the program's own text.
int usageError(const CommandInfo& command, std::string_view problem, std::string_view argument,
               std::FILE* err) {
    say(fill(_("{1}: {2} '{3}'; usage: {1} {4}"),
             {command.name, problem, shown(argument), command.synopsis}),
        err);
    return usageExitCode;
}

// `folder` is null when none was given; otherwise it points into argv and is not a copy. It has a
// meaning only when -1 is returned: with two folders the first is already stored when the second
// is refused.
int handleProgramArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                           const char*& folder) {
    folder = nullptr;
    int done = handleInfoOption(kwantoCommand, argc, argv, out);
    if (done >= 0) return done;
    // --help and --version take nothing more: the argument after one is wrong.
    if (argc > 2 && isInfoOption(argv[1]))
        return usageError(kwantoCommand, _("unexpected argument"), argv[2], err);
    // Each round finds at most one folder in `given`; the checks after the branches then apply to
    // all the ways of giving one.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* given = nullptr;
        if (arg == "-C") {
            if (i + 1 == argc)
                return usageError(kwantoCommand, _("a folder is missing after"), arg, err);
            // The next argument is taken whatever it looks like: "-C --help" means a folder named
            // --help.
            given = argv[++i];
        } else if (arg == "--") {
            // After "--" one argument may follow, even one that begins with '-'. A second one is
            // refused here, because the loop ends with this round.
            if (i + 2 < argc)
                return usageError(kwantoCommand, _("unexpected argument"), argv[i + 2], err);
            if (i + 1 < argc) given = argv[i + 1];
            // Set only after argv[i + 1] has been read; `given` is still handled below before the
            // loop stops.
            i = argc;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this test and counts as a folder name. An information
            // option after a folder ends up here: "DIR --help" gives an unknown option.
            return usageError(kwantoCommand, _("unknown option"), arg, err);
        } else {
            given = argv[i];
        }
        // Null here means "--" with nothing after it.
        if (given == nullptr) continue;
        // -C and a bare folder share one place, so "-C a b" is refused at b.
        if (folder != nullptr)
            return usageError(kwantoCommand, _("unexpected argument"), given, err);
        folder = given;
    }
    return -1;
}

bool checkTerminal(const CommandInfo& command, int inFd, int outFd, std::FILE* err) {
    // isatty gives 0 for a closed descriptor too, so that is reported as not being a terminal.
    bool inTty = isatty(inFd) == 1;
    bool outTty = isatty(outFd) == 1;
    if (inTty && outTty) return true;
    // Each case has a whole sentence of its own, which can be translated without fitting parts
    // together. With only the input redirected, the message names the input alone.
    const char* pattern =
        !inTty && !outTty
            ? _("{1}: standard input and output are not a terminal; it runs full-screen in a "
                "terminal (see {1} --help)")
        : !inTty ? _("{1}: standard input is not a terminal; it runs full-screen in a terminal "
                     "(see {1} --help)")
                 : _("{1}: standard output is not a terminal; it runs full-screen in a terminal "
                     "(see {1} --help)");
    say(fill(pattern, {command.name}), err);
    return false;
}

void refuseTerminalType(const CommandInfo& command, const char* term, TerminalTypeProblem problem,
                        std::FILE* err) {
    // A TERM that is missing and one that is empty are treated alike; a view must not be made from
    // a null pointer.
    std::string_view type = term != nullptr ? term : "";
    // The empty type is tested first, so `problem` plays no part when TERM is not set. The last
    // text serves every problem other than `unknown`.
    const char* pattern =
        type.empty() ? _("{1}: the terminal type is not set (TERM); it runs full-screen in a "
                         "terminal: run it with TERM=xterm-256color (see {1} --help)")
        : problem == TerminalTypeProblem::unknown
            // A description of the type may be in ncurses-term (putty, for
            // one); the common type that every terminal emulator follows is
            // the way out without it.
            ? _("{1}: the terminal type '{2}' (TERM) is not known on this system: install its "
                "description (the Debian package ncurses-term), or run it with "
                "TERM=xterm-256color (see {1} --help)")
            : _("{1}: the terminal type '{2}' (TERM) cannot place the cursor; it runs "
                "full-screen in a terminal: run it with TERM=xterm-256color (see {1} --help)");
    // The type comes from the environment, hence shown(). The pattern for an unset TERM simply
    // does not use {2}.
    say(fill(pattern, {command.name, shown(type)}), err);
}

// Here `reason` is written as it is given, so text from outside has to go through shownArgument
// before it is passed in.
void refuseTerminalOpen(const CommandInfo& command, std::string_view reason, std::FILE* err) {
    say(fill(_("{1}: the terminal cannot be opened: {2} (see {1} --help)"),
             {command.name, reason}),
        err);
}
