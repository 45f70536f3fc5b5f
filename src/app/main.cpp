// The program entry: --help and --version are answered, any other argument is
// refused, and the full-screen flow starts only in a terminal.
#include <cstdio>
#include <unistd.h>

#include "app/command_line.h"
#include "app/flow.h"

int main(int argc, char** argv) {
    int done = handleCommandLine(kwantoCommand, argc, argv, stdout, stderr);
    if (done >= 0) return done;
    if (!checkTerminal(kwantoCommand, STDIN_FILENO, STDOUT_FILENO, stderr)) return usageExitCode;
    runProgram();
}
