#pragma once
// kwanto-list report: the grade report of a list as a PDF (tools/list/report/report_pdf.h),
// written to a file the way the export writes its file, and sent to a CUPS
// queue through the program's own CUPS printing (files/devices/cups_printer.h)
// with its readiness rules. The list is the program's own reader's, from its
// file or from standard input, as kwanto hands it over for its PDF printer.

#include "tools/list/command_line.h"

// The exit status; the output and messages are written here.
int runReport(const ListCommand& c);
