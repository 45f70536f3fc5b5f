#pragma once
// A file of rows and columns as a school or a spreadsheet gives it, read into
// rows of UTF-8 texts: CSV or TSV (the separator found from the text, quotes
// as RFC 4180 has them, UTF-8 with or without BOM, UTF-16 with its mark,
// Windows-1252), plain text of one field a line, or the first sheet of an
// .xlsx workbook (or the sheet named). The roster of 'new' and 'add' and the
// file of 'import' are both read through here; what the columns mean is
// decided above it.

#include <cstddef>
#include <string>
#include <vector>

struct TableRow {
    std::vector<std::string> cells; // UTF-8; a workbook's number as its shortest text ("123", "7.5")
    std::size_t line = 0;           // the file's line (a workbook's row) where the row starts
};

struct TableOptions {
    std::string sheet;               // a workbook's sheet by name; empty: the first
    std::size_t maxRows = 0;         // stop after so many rows (0: no limit)
};

struct Table {
    std::vector<TableRow> rows;   // blank rows left out
    std::string kind;             // "CSV", "TSV", "text", "XLSX"
    std::string encoding;         // "UTF-8", "UTF-8 with BOM", "UTF-16", "Windows-1252", "XLSX"
    char separator = 0;           // ',', ';', '\t', or 0 for plain text and workbooks
    bool stopped = false;         // maxRows was reached before the end
    std::vector<std::string> notes; // what was mended on the way, each with its line
    std::string error;            // why the file cannot be read as a table ("" when it can)
};

// Reads the file at `path` ("-": standard input).
Table readTableFile(const std::string& path, const TableOptions& options);

// The same for bytes already read (a file's name only serves its kind).
Table readTableBytes(const std::string& bytes, const std::string& name,
                     const TableOptions& options);
