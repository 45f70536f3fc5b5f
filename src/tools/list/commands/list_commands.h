#pragma once
// The subcommands of kwanto-list, each on the program's own core: the
// list file reader and writer (gradelist/list_file.h, with the safe save),
// the averages (editing/average.h). Each returns the exit status and writes
// its output and messages itself. Paths in the command are host paths; the
// caller has made those of rosters and outputs absolute.

#include "tools/list/class/class_table.h"
#include "tools/list/command_line.h"

int runNew(const ListCommand& c);
int runAdd(const ListCommand& c);
int runExport(const ListCommand& c);
int runShow(const ListCommand& c);
int runCheck(const ListCommand& c);
int runImport(const ListCommand& c);

// How the terminal takes a table (show, overview): box drawing and its
// character set from the locale, the locale's decimal mark, colour on a
// colour terminal unless NO_COLOR is set, its width (or COLUMNS).
TableStyle terminalTableStyle();

int runRescue(const ListCommand& c);
