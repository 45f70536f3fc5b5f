#pragma once
// The workbooks kwanto-list writes (an export, a results file, an overview),
// started and closed the same way. Only the workbook units (kwanto-list-full)
// include this.

#include <string>
#include <xlsxwriter.h>

// Starts in `book` a workbook that libxlsxwriter writes at `path` when it is
// closed; the library's own temporary files go to the workbook's folder, not
// to the system's temporary folder. Returns "" on success, else why not.
std::string startWorkbook(const std::string& path, lxw_workbook*& book);

// Writes and frees the workbook: "" on success, else the library's reason.
std::string closeWorkbook(lxw_workbook* book);
