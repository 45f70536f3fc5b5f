#pragma once
// The overview on the terminal and as CSV: a table per class, drawn as
// `show` draws the class (tools/list/class/class_table.h: the frame, the
// marks, the terminal's character set and the terminal text sanitiser), or a
// block per class of CSV (RFC 4180: comma, decimal point, UTF-8, CR LF),
// each block its title, its two rows of head and a row per student, with an
// empty line after it.

#include <string>

#include "tools/list/class/class_table.h"
#include "tools/list/overview/overview.h"

std::string overviewTable(const Overview& overview, const TableStyle& style);
std::string overviewCsv(const Overview& overview);

// The line of the outputs under a class that says the norm, "" without one:
// "Norm: ten hoogste 2 tekortpunten; ...".
std::string normLine(const Overview& overview, char mark);
