#pragma once
// kwanto-list overview: every subject's list of a class side by side
// (tools/list/overview/overview.h), on the terminal or written as a workbook,
// a PDF or CSV, each file through the output guard and written the way the
// export writes its file.

#include "tools/list/command_line.h"

// The exit status; the output and messages are written here.
int runOverview(const ListCommand& c);
