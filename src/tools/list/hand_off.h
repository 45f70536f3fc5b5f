#pragma once
// kwanto-list comes as two executables built from the same sources. The one
// in bin/ is linked without the heavy libraries (the workbook writer, and
// what reads workbooks or draws PDFs), so that most runs start as fast as a
// small tool; the full one, in libexec/kwanto/, has everything. When a
// command needs one of those libraries, the small one runs the same command
// line in the full one (exec: same process, same standard streams, same exit
// status), before it has read or written anything.

#include "tools/list/command_line.h"

// Kept at the start of main, for the hand-off.
void rememberCommandLine(int argc, char** argv);

// True when this is the full executable (nothing is handed off from it).
bool isFullCommand();

// Whether the parsed command needs the full executable: an export to XLSX,
// a workbook roster, the report as a PDF. Decided from the command line
// alone, by the subcommand's row (CommandRow::needsFull).
bool needsFullCommand(const ListCommand& c);

// Runs the remembered command line in the full executable. Returns only when
// that cannot be started, after telling why; the caller exits with 1.
void handOff();

// Where the full executable is: beside this one's bin/ folder at
// ../libexec/kwanto/ as installed, or in the same folder (a build tree).
// Empty when neither is there.
std::string fullCommandPath();
