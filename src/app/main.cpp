// The program entry: --help and --version are answered, a folder given is
// entered, any other argument is refused, and the full-screen flow starts
// only in a terminal that can show it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/command_line.h"
#include "app/flow.h"
#include "files/platform_settings.h"
#include "files/system_log.h"
#include "host/host.h"
#include "i18n/messages.h"

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write fail with EFBIG, which the
    // save and the report tell as a full disk, instead of killing the
    // program with SIGXFSZ and the teacher's changes with it.
    std::signal(SIGXFSZ, SIG_IGN);
    openSystemLog("kwanto");
    startMessages();
    const char* folder = nullptr;
    int done = handleProgramArguments(argc, argv, stdout, stderr, folder);
    if (done >= 0) return done;
    // The lists of the folder given are the current directory's, as if the
    // teacher had gone there first.
    if (folder != nullptr && ::chdir(folder) != 0) {
        int err = errno;
        std::fprintf(stderr, "%s\n",
                     fill(_("kwanto: cannot open the folder '{1}': {2}"),
                          {shownArgument(folder), std::strerror(err)})
                         .c_str());
        return usageExitCode;
    }
    // The platform layer's settings may come from the configuration files;
    // one that is wrong is told with its file and line before anything is
    // drawn.
    if (std::string why; !loadPlatformSettings(why)) {
        std::fprintf(stderr, "kwanto: %s\n", why.c_str());
        return usageExitCode;
    }
    // What was skipped in the system's files is told now, before the screen
    // is taken, and the teacher works on.
    tellSettingsNotes("kwanto", stderr);
    if (!checkTerminal(kwantoCommand, STDIN_FILENO, STDOUT_FILENO, stderr)) return usageExitCode;
    // A terminal type it cannot use is refused before anything is drawn, in
    // one line, as a missing terminal is.
    switch (hostStart()) {
    case HostTerminalProblem::none: break;
    case HostTerminalProblem::notTerminal: // no longer, since the check above
        checkTerminal(kwantoCommand, STDIN_FILENO, STDOUT_FILENO, stderr);
        return usageExitCode;
    case HostTerminalProblem::unknownType:
        refuseTerminalType(kwantoCommand, std::getenv("TERM"), TerminalTypeProblem::unknown, stderr);
        return usageExitCode;
    case HostTerminalProblem::tooManyOpenFiles:
        refuseTerminalOpen(kwantoCommand, _("too many open files"), stderr);
        return usageExitCode;
    case HostTerminalProblem::cannotPlaceCursor:
        refuseTerminalType(kwantoCommand, std::getenv("TERM"), TerminalTypeProblem::noCursorAt,
                           stderr);
        return usageExitCode;
    }
    hostSetStopHandler(saveBeforeStop);
    runProgram();
}
