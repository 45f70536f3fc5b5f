#pragma once
// The overview as a workbook, written with libxlsxwriter (a heavy unit: in
// kwanto-list-full only): a sheet per class ("Klas 3B"), its title and the
// norm at the top, the overview's rows (overview_grid.h) below them with the
// head and the names frozen; averages and whole grades as numbers, those
// below 5.5 in red as the export marks them, also after a change in the
// sheet.

#include <string>

#include "tools/list/overview/overview.h"

// Writes the workbook to the file at `path`. "" or the reason.
std::string writeOverviewXlsx(const Overview& overview, const std::string& path);
