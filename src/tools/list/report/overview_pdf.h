#pragma once
// The overview of the classes (tools/list/overview/overview.h) as a PDF,
// drawn with cairo and pango as the grade report is: a landscape A4 page per
// class, or more with the head of the table repeated, its title and the norm
// at the top; the overview's rows (overview_grid.h), an average or whole
// grade below 5,5 set in bold on a grey cell as the report marks it. The
// text is real text (pdftotext gives it back). A table wider than the page
// is set smaller, down to a size that still reads.
//
// Only kwanto-list's overview command calls this unit: cairo and pango are
// linked for it alone.

#include <string>

#include "tools/list/overview/overview.h"

// The PDF into `pdf`; `printDate` as the foot shows it ("25-12-2026"). "" or
// the reason it could not be made.
std::string overviewPdf(const Overview& overview, const std::string& printDate, std::string& pdf);
