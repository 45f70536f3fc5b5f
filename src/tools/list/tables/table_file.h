#pragma once
// A file of rows and columns as a school or a spreadsheet gives it, read into
// rows of UTF-8 texts: CSV or TSV (the separator found from the text, quotes
// as RFC 4180 has them, UTF-8 with or without BOM, UTF-16 with its mark,
// Windows-1252), plain text of one field a line, or the first visible sheet
// of an .xlsx workbook or an .ods spreadsheet (or the sheet named). The roster
// of 'new' and 'add' and the file of 'import' are both read through here;
// what the columns mean is decided above it.
//
// Every cell comes out trimmed of blanks at either end, with tabs and line
// ends inside it as blanks, and without the characters that could act on a
// terminal or turn text around: C0 and C1 control characters and the bidi
// controls U+202A-U+202E and U+2066-U+2069 (each taken out is a note). A file
// that is no table (an .xls, a PDF, a ZIP that holds no workbook or
// spreadsheet, a file with NUL bytes) is an error that says to save it as CSV
// (UTF-8); a file larger than maxTableBytes, or a line longer than
// maxLineBytes, is refused before its rows are taken.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a roster or results file may hold. A class of 40 in a school's whole
// roster of some thousands of students stays far below them.
inline constexpr std::size_t maxTableBytes = 4u << 20;
inline constexpr std::size_t maxLineBytes = 8u << 10;

// A workbook's cell that holds no value to take: a formula that was saved
// without the value it computes, a truth value, an error value (#REF!), or
// a number that is none (NaN, an infinity). The cell's text is what it
// holds ("=1+2", "TRUE", "#REF!", "nan"), so that the row is no blank one;
// whoever takes the cell as a grade, name, number or class refuses it
// (noValue). A CSV file's cells are all texts.
enum class CellKind : unsigned char { formula, truth, error, notANumber };
struct OddCell {
    std::size_t line = 0, column = 0; // the row's line (TableRow::line), the column from 0
    CellKind kind = CellKind::formula;
};

struct TableRow {
    std::vector<std::string> cells; // UTF-8; a workbook's number as its shortest text ("123", "7.5")
    std::size_t line = 0;           // the file's line (a workbook's row) where the row starts
};

// The row's cell in a column counted from 0; an empty text past its end.
const std::string& cellOf(const TableRow& row, std::size_t column);

// A spreadsheet's name of a column counted from 0: "A", ..., "Z", "AA", ...
std::string spreadsheetColumnName(std::size_t column);
// The column, counted from 0, that the letters at the start of a cell
// reference name, in either case ("C7" 2, "ab1" 27); -1 without letters,
// 16384 (one past a workbook's last column) for any column beyond it.
long spreadsheetColumnOf(std::string_view reference);

// Which rows of a text table read whole are kept (TableOptions::filter): each
// row that is not blank is offered, its cells cleaned as Table::rows has them,
// in order; a row not kept is never copied. The reading may start again from
// the first row (restart), as after a quote that no quote closes, and does
// so before it tells an error.
class RowFilter {
  public:
    virtual ~RowFilter() = default;
    virtual void restart() = 0;
    virtual bool keep(const std::vector<std::string_view>& cells, std::size_t line) = 0;
};

struct TableOptions {
    std::string sheet;               // a workbook's sheet by name; empty: the first visible
    std::size_t maxRows = 0;         // stop after so many rows (0: no limit)
    // With maxRows: read no more than so many bytes of a longer file (0: the
    // whole), for a reader that needs only to know that there are more rows
    // than maxRows. The rows are then those of the file's head, up to its
    // last line end, and Table::unsettled tells where the rest of the file
    // could still change them.
    std::size_t headBytes = 0;
    bool head = false; // readTableBytes: the bytes are the head of a longer file
    // Without maxRows: the rows of a CSV, TSV or text file that are kept
    // (a workbook's are all kept). Table::rows then holds only those.
    RowFilter* filter = nullptr;
};

struct Table {
    std::vector<TableRow> rows;   // blank rows left out
    std::string kind;             // "CSV", "TSV", "text", "XLSX", "ODS"
    std::string encoding;         // "UTF-8", "UTF-8 with BOM", "UTF-16", "Windows-1252", "XLSX",
                                  // "ODS"
    char separator = 0;           // ',', ';', '\t', or 0 for plain text and workbooks
    bool stopped = false;         // maxRows was reached before the end
    // Read from a file's head only (TableOptions::headBytes): the rows are
    // not those of the whole file, or are too few to tell that there are
    // more than maxRows. Only a head that the rest cannot change is kept:
    // stopped, its separator and its first rows found there as in the whole
    // file, and its text ASCII or after a UTF-8 mark, so that its character
    // set is the whole file's too. What the rest would add (a NUL byte, a
    // note of a later line) is not looked for.
    bool unsettled = false;
    std::vector<std::string> notes; // what was mended on the way, each with its line
    std::string error;            // why the file cannot be read as a table ("" when it can)
    std::string sheet;            // a workbook's sheet that was read
    std::vector<OddCell> odd;     // its cells that hold no value, ordered by line and column
};

// "" when the cell of `row` at `column` holds a value to take (or none);
// else why it is refused, naming the sheet, the cell and what it holds.
std::string noValue(const Table& table, const TableRow& row, std::size_t column);

// Reads the file at `path` ("-": standard input).
Table readTableFile(const std::string& path, const TableOptions& options);

// The same for bytes already read (a file's name only serves its kind).
Table readTableBytes(const std::string& bytes, const std::string& name,
                     const TableOptions& options);

// A text of a file for a message: at most `most` characters, the rest as
// "…", so that a name of megabytes is never echoed whole.
std::string quotedPart(std::string_view utf8, std::size_t most = 60);

// The cell as an incoming text may be: the controls named above taken out,
// tabs and line ends as blanks, trimmed. `removed` tells whether anything but
// blanks was taken out.
std::string cleanCell(std::string_view utf8, bool& removed);

// Whether the bytes start as a ZIP archive (a workbook, or what must be
// refused as none) does.
bool looksLikeZip(std::string_view bytes);

// Whether the file at `path` starts as a ZIP archive; false for "-" and for
// a file that cannot be read. Only the first bytes are read.
bool isZipFile(const std::string& path);
