#pragma once
// kwanto-list comes as three executables built from the same sources, each
// linked with the libraries of its own work, so that no run maps more than it
// needs:
//   - the small one in bin/, without the heavy libraries, which starts as a
//     small tool does and does every command that needs none of them;
//   - kwanto-list-full in libexec/kwanto/, with the workbook writer and what
//     reads workbooks (libxlsxwriter, libzip, expat): XLSX exports, workbook
//     rosters and imports;
//   - kwanto-list-pdf beside it, with cairo, pango and fontconfig: the report
//     as a PDF. It comes in a package of its own (kwanto-pdf), so that a
//     server without it has none of those libraries.
// When a command needs one of the other two, the executable that has it runs
// the same command line there (exec: same process, same standard streams,
// same exit status), before it has read or written anything.

#include <string>

#include "tools/list/command_line.h"

// The executables, by the libraries they are linked with.
enum class CommandPart { small, workbook, pdf };

// Kept at the start of main, for the hand-off.
void rememberCommandLine(int argc, char** argv);

// Which executable this is; each defines it in a unit of its own
// (small_command.cpp, full_command.cpp, pdf_command.cpp).
CommandPart thisPart();

// The executable whose libraries the parsed command needs (CommandPart::small
// when it needs none), decided from the command line alone.
CommandPart partNeeded(const ListCommand& c);

// Whether the parsed command is for another executable than this one; that
// one is the one handOff() starts.
bool needsFullCommand(const ListCommand& c);

// Runs the remembered command line in the executable that the last
// needsFullCommand() chose. Returns only when that cannot be started, after
// telling why; the caller exits with 1.
void handOff();

// The same for a given executable (the heavy units' stand-ins call it).
void handOffTo(CommandPart part);

// Where the executable of `part` is, found from this executable's own place
// (never through PATH): from bin/ at ../libexec/kwanto/ as installed, else
// in the same folder (libexec/kwanto/ itself, or a build tree). Empty when it
// is in neither.
std::string partPath(CommandPart part);
