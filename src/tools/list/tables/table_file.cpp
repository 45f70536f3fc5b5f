#include "tools/list/tables/table_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/text/text_encoding.h"
#include "tools/list/tables/ods_reader.h"
#include "tools/list/tables/xlsx_reader.h"

namespace {

const char* const saveAsCsv = N_("{1}: save it as CSV (UTF-8) and give that file");

std::string lineNote(std::size_t line, const std::string& text) {
    return fill(_("line {1}: {2}"), {std::to_string(line), text});
}

// ---- kinds of file that are no text ---------------------------------------

// What the bytes are when they are a known kind of file that holds no table
// as text; "" for text. Only the start of the file is looked at, so a ZIP is
// told apart from a workbook later, by its parts.
std::string binaryKind(std::string_view bytes) {
    static const struct {
        std::string_view magic;
        const char* what;
    } kinds[] = {
        {std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
         N_("a workbook in the old binary format (.xls)")},
        {"%PDF-", N_("a PDF document")},
        {"{\\rtf", N_("an RTF document")},
        {std::string_view("\x1F\x8B", 2), N_("a compressed (gzip) file")},
        {"7z\xBC\xAF\x27\x1C", N_("a 7-Zip archive")},
        {"Rar!", N_("a RAR archive")},
        {"\x89PNG", N_("an image")},
        {"\xFF\xD8\xFF", N_("an image")},
    };
    for (const auto& k : kinds)
        if (bytes.substr(0, k.magic.size()) == k.magic)
            return _(k.what);
    return "";
}

// A web page or XML file that a school's system saves with the name of a
// spreadsheet (".xls"): its tags would become names.
bool isMarkup(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                               text[i] == '\n'))
        ++i;
    std::string head;
    for (char c : text.substr(i, 14))
        head += charset::lowerAscii(c);
    for (std::string_view start : {"<?xml", "<html", "<!doctype", "<table", "<body", "<head"})
        if (head.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

// ---- character sets --------------------------------------------------------

// The text in UTF-8 and the name of the encoding it came in; "" in `why`
// unless it holds what makes it no text.
std::string decode(std::string_view bytes, std::string& encoding, std::vector<std::string>& notes) {
    if (bytes.substr(0, 3) == charset::byteOrderMark) {
        encoding = "UTF-8 with BOM";
        bytes.remove_prefix(3);
        if (charset::isUtf8(bytes))
            return std::string(bytes);
        notes.push_back(_("bytes that are no UTF-8 after the UTF-8 mark: each became '?'"));
        // By hand, not through iconv: glibc's UTF-8 to UTF-8 lets the old
        // five- and six-byte forms through, which are no UTF-8.
        std::string text;
        while (!bytes.empty()) {
            std::size_t n = charset::firstCharSize(bytes);
            if (n == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80)
                text += '?';
            else
                text.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
        return text;
    }
    // The byte order from the mark, which is then passed: iconv's "UTF-16"
    // would read it too, but forgets it where a unit that is no character
    // makes the conversion start again.
    const char* utf16 = nullptr;
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        utf16 = "UTF-16LE";
        bytes.remove_prefix(2);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        utf16 = "UTF-16BE";
        bytes.remove_prefix(2);
    } else if (bytes.size() >= 4 && bytes[0] != 0 && bytes[1] == 0 && bytes[2] != 0 &&
               bytes[3] == 0) {
        utf16 = "UTF-16LE"; // "Unicode text" without its mark
    } else if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] != 0 && bytes[2] == 0 &&
               bytes[3] != 0) {
        utf16 = "UTF-16BE";
    }
    if (utf16 != nullptr) {
        encoding = "UTF-16";
        Converted c = convertUtf16(bytes, utf16);
        if (!c.exact)
            notes.push_back(_("UTF-16 that holds no character in places: each became �"));
        return c.text;
    }
    if (charset::isUtf8(bytes)) {
        encoding = "UTF-8";
        return std::string(bytes);
    }
    // What a spreadsheet in a Western European locale writes as "CSV". Five
    // bytes are no character in it; a line with one is told.
    encoding = "Windows-1252";
    Converted c = convertText(bytes, "WINDOWS-1252", "UTF-8");
    if (!c.exact) {
        std::size_t line = 1, start = 0;
        for (std::size_t i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && bytes[i] != '\n')
                continue;
            if (!convertText(bytes.substr(start, i - start), "WINDOWS-1252", "UTF-8").exact)
                notes.push_back(lineNote(line, _("a byte that is no character of Windows-1252 "
                                                 "became '?'")));
            ++line;
            start = i + 1;
        }
    }
    return c.text;
}

// ---- CSV -------------------------------------------------------------------

struct Parsed {
    std::vector<TableRow> rows;
    std::vector<std::string> notes;
    std::size_t openQuoteAt = std::string::npos; // a quote never closed: its offset
    std::size_t openQuoteLine = 0;
    std::size_t lastLine = 0;
    bool cut = false; // maxRecords were taken before the text's end
    std::size_t literalQuotes = 0; // quotes read as characters (parseText)
    std::string error;
};

// Records of the text with the given separator (0: every line is one field),
// quotes as RFC 4180 has them: a quoted field may hold separators, line ends
// and doubled quotes. CR LF and LF end a line; CR alone ends one only in a
// file without LF (an old Mac's text), elsewhere it is a blank, so that a
// stray CR inside a name cannot split the row. The quotes at the offsets of
// `literal` are taken as characters: they were found to open a field that
// no quote closes.
//
// One pass over the bytes, as one loop: the states it moves between (in a
// quoted field or not, at a field's start or not, where the line began)
// read best side by side, and the loop is what every text table is read by.
Parsed parse(std::string_view text, char separator, std::size_t maxRecords,
             const std::vector<std::size_t>& literal) {
    Parsed out;
    const bool crEnds = text.find('\n') == std::string_view::npos;
    std::size_t line = 1;
    TableRow record{{std::string()}, 1};
    bool quoted = false;
    bool fieldStart = true;
    std::size_t quoteAt = 0, quoteLine = 0;
    std::size_t lineStart = 0;
    auto endRecord = [&] {
        out.rows.push_back(std::move(record));
        record = TableRow{{std::string()}, line};
        fieldStart = true;
    };
    auto newLine = [&](std::size_t next) {
        ++line;
        lineStart = next;
    };
    std::size_t i = 0;
    for (; i < text.size() && out.rows.size() < maxRecords; ++i) {
        if (i - lineStart > maxLineBytes) {
            out.error = fill(_("line {1} is longer than {2} KB: this is no roster or "
                               "results file"),
                             {std::to_string(line), std::to_string(maxLineBytes >> 10)});
            return out;
        }
        char c = text[i];
        bool lineEnd = c == '\n' || (c == '\r' && crEnds);
        if (c == '\r' && !crEnds) {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                continue; // the CR of CR LF
            c = ' ';
        }
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    record.cells.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                    if (line != quoteLine)
                        out.notes.push_back(fill(
                            _("lines {1}-{2}: a quoted field runs over {3} lines; check "
                              "that its quotes are where they belong"),
                            {std::to_string(quoteLine), std::to_string(line),
                             std::to_string(line - quoteLine + 1)}));
                }
            } else {
                if (lineEnd)
                    newLine(i + 1);
                record.cells.back() += lineEnd ? ' ' : c;
            }
            continue;
        }
        if (lineEnd) {
            newLine(i + 1);
            endRecord();
        } else if (separator != 0 && c == separator) {
            record.cells.emplace_back();
            fieldStart = true;
        } else if (c == '"' && fieldStart && separator != 0 &&
                   std::find(literal.begin(), literal.end(), i) == literal.end()) {
            quoted = true;
            fieldStart = false;
            quoteAt = i;
            quoteLine = line;
        } else {
            record.cells.back() += c;
            if (c != ' ')
                fieldStart = false;
        }
    }
    if (quoted) {
        out.openQuoteAt = quoteAt;
        out.openQuoteLine = quoteLine;
    }
    out.lastLine = line;
    out.cut = i < text.size();
    if (out.rows.size() < maxRecords && (record.cells.size() > 1 || !record.cells.front().empty()))
        out.rows.push_back(std::move(record));
    return out;
}

std::string trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return std::string(text.substr(b, e - b));
}

bool blankRow(const TableRow& r) {
    return std::all_of(r.cells.begin(), r.cells.end(),
                       [](const std::string& f) { return f.find_first_not_of(" \t") ==
                                                         std::string::npos; });
}

// The separator that splits the first rows into the same number of fields,
// more than one; 0 when none does (plain text). Rows of a CSV may differ in
// their count where a spreadsheet leaves trailing fields out, so the count
// that most rows share wins.
char detectSeparator(std::string_view text, bool& cut) {
    char best = 0;
    std::size_t bestScore = 0;
    cut = true;
    for (char candidate : {';', '\t', ','}) {
        Parsed p = parse(text, candidate, 50, {});
        cut = cut && p.cut;
        std::vector<std::size_t> counts;
        for (const TableRow& r : p.rows)
            if (!blankRow(r))
                counts.push_back(r.cells.size());
        if (counts.empty())
            continue;
        std::size_t mode = 0, modeRows = 0;
        for (std::size_t c : counts) {
            auto n = static_cast<std::size_t>(std::count(counts.begin(), counts.end(), c));
            if (n > modeRows || (n == modeRows && c > mode)) {
                mode = c;
                modeRows = n;
            }
        }
        if (mode < 2)
            continue;
        if (modeRows > bestScore) {
            best = candidate;
            bestScore = modeRows;
        }
    }
    return best;
}

// The rows of CSV text, at most `maxRecords` of them. A quote that opens a
// field and is never closed would take every row after it into that field:
// it is told and read as a character, and the text read again. Records are
// read in order, so the first ones are the same however many are taken.
Parsed parseText(std::string_view text, char separator, std::size_t maxRecords) {
    std::vector<std::size_t> literal;
    std::vector<std::string> notes;
    for (;;) {
        Parsed p = parse(text, separator, maxRecords, literal);
        if (!p.error.empty() || p.openQuoteAt == std::string::npos || literal.size() >= 100) {
            notes.insert(notes.end(), p.notes.begin(), p.notes.end());
            p.notes = std::move(notes);
            p.literalQuotes = literal.size();
            return p;
        }
        notes.push_back(fill(_("line {1}: a quote opens a field that no quote closes, "
                               "which would take in lines {1}-{2}: the quote is read as a "
                               "character"),
                             {std::to_string(p.openQuoteLine), std::to_string(p.lastLine)}));
        literal.push_back(p.openQuoteAt);
    }
}

// Every cell cleaned (see cleanCell); blank rows left out; at most maxRows.
// The rows are taken where they are, so that a workbook's are never held
// twice.
void takeRows(std::vector<TableRow>& rows, Table& table, std::size_t maxRows) {
    std::size_t kept = 0;
    for (TableRow& r : rows) {
        for (std::string& cell : r.cells) {
            bool removed = false;
            std::string clean = cleanCell(cell, removed);
            if (removed)
                table.notes.push_back(lineNote(
                    r.line, fill(_("control or bidi characters taken out of the text, now "
                                   "\"{1}\""),
                                 {quotedPart(clean)})));
            cell = std::move(clean);
        }
        if (blankRow(r))
            continue;
        if (maxRows != 0 && table.rows.size() + kept == maxRows) {
            table.stopped = true;
            break;
        }
        if (&rows[kept] != &r)
            rows[kept] = std::move(r);
        ++kept;
    }
    rows.resize(kept);
    if (table.rows.empty())
        table.rows = std::move(rows);
    else
        std::move(rows.begin(), rows.end(), std::back_inserter(table.rows));
}

} // namespace

bool looksLikeZip(std::string_view bytes) {
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

bool isZipFile(const std::string& path) {
    if (path == "-")
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    char head[4] = {};
    bool zip = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, 4) == 4 &&
               looksLikeZip(std::string_view(head, 4));
    ::close(fd);
    return zip;
}

std::string noValue(const Table& table, const TableRow& row, std::size_t column) {
    auto at = std::lower_bound(table.odd.begin(), table.odd.end(), OddCell{row.line, column},
                               [](const OddCell& a, const OddCell& b) {
                                   return a.line != b.line ? a.line < b.line
                                                           : a.column < b.column;
                               });
    if (at != table.odd.end() && at->line == row.line && at->column == column) {
        const OddCell& odd = *at;
        std::string cell = spreadsheetColumnName(column) + std::to_string(row.line);
        std::string held = quotedPart(column < row.cells.size() ? row.cells[column] : "", 30);
        switch (odd.kind) {
        case CellKind::formula:
            return fill(_("sheet \"{1}\", cell {2} holds a formula without its value ({3}): "
                          "open the workbook in a spreadsheet and save it there, which stores "
                          "the values"),
                        {table.sheet, cell, held});
        case CellKind::truth:
            return fill(_("sheet \"{1}\", cell {2} holds the truth value {3}, which is no "
                          "grade, name or number"),
                        {table.sheet, cell, held});
        case CellKind::error:
            return fill(_("sheet \"{1}\", cell {2} holds the error value {3} instead of a "
                          "value"),
                        {table.sheet, cell, held});
        case CellKind::notANumber:
            return fill(_("sheet \"{1}\", cell {2} holds {3}, which is no number"),
                        {table.sheet, cell, held});
        }
    }
    return "";
}

std::string quotedPart(std::string_view utf8, std::size_t most) {
    if (charset::charCount(utf8) <= most)
        return std::string(utf8);
    return std::string(utf8Prefix(utf8, most)) + "…";
}

std::string cleanCell(std::string_view utf8, bool& removed) {
    removed = false;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = charset::firstCharSize(utf8.substr(i));
        auto b0 = static_cast<unsigned char>(utf8[i]);
        auto b1 = n > 1 ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
        auto b2 = n > 2 ? static_cast<unsigned char>(utf8[i + 2]) : 0u;
        bool blank = b0 == '\t' || b0 == '\n' || b0 == '\r';
        bool control = (n == 1 && (b0 < 0x20 || b0 == 0x7F) && !blank) ||
                       (n == 2 && b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F);
        bool bidi = n == 3 && b0 == 0xE2 &&
                    ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) ||
                     (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9));
        if (control || bidi)
            removed = true;
        else if (blank)
            out += ' ';
        else
            out.append(utf8.substr(i, n));
        i += n;
    }
    return trimmed(out);
}

namespace {

// The records of a text as the table's rows, its kind and separator known.
// With a limit, only the records up to one past it are parsed (a roster of
// thousands for a class of 40); should blank rows among them leave too few
// to tell that there are more, the whole text is parsed after all.
Table textTable(const std::string& text, const Table& table, const TableOptions& options,
                bool head) {
    auto rowsOf = [&](std::size_t maxRecords, bool& cut) {
        Table taken = table;
        Parsed p = parseText(text, taken.separator, maxRecords);
        cut = p.cut;
        // A quote that the head never closes may be closed in the rest.
        if (head && (!p.cut || p.literalQuotes > 0 || !p.error.empty()))
            taken.unsettled = true;
        taken.notes.insert(taken.notes.end(), p.notes.begin(), p.notes.end());
        if (!p.error.empty())
            taken.error = p.error;
        else
            takeRows(p.rows, taken, options.maxRows);
        return taken;
    };
    bool cut = false;
    if (options.maxRows != 0) {
        Table taken = rowsOf(options.maxRows + 1, cut);
        if (head && !taken.stopped)
            taken.unsettled = true;
        if (!cut || taken.stopped || !taken.error.empty() || taken.unsettled)
            return taken;
    }
    return rowsOf(static_cast<std::size_t>(-1), cut);
}

// A workbook's sheet as the table.
Table workbookTable(std::string_view view, const std::string& name, const TableOptions& options) {
    Table table;
    table.kind = "XLSX";
    table.encoding = "XLSX";
    // The small kwanto-list hands a workbook named on the command line
    // to the full one before it reads it; one on standard input is gone
    // once read.
    if (!xlsxReaderLinked() && name == "-") {
        table.error = _("a workbook cannot be read from standard input: give the name of its file");
        return table;
    }
    XlsxSheet sheet =
        readXlsx(view, options.sheet, options.maxRows, 8 * maxTableBytes, maxLineBytes);
    if (sheet.noWorkbook) {
        // An OpenDocument spreadsheet is read as a workbook is.
        XlsxSheet ods =
            readOds(view, options.sheet, options.maxRows, 8 * maxTableBytes, maxLineBytes);
        if (!ods.noWorkbook) {
            sheet = std::move(ods);
            table.kind = "ODS";
            table.encoding = "ODS";
        }
    }
    if (!sheet.error.empty()) {
        table.error = sheet.noWorkbook ? fill(_(saveAsCsv), {sheet.error}) : sheet.error;
        return table;
    }
    table.sheet = sheet.name;
    table.odd = std::move(sheet.odd);
    std::vector<TableRow> rows = std::move(sheet.rows);
    takeRows(rows, table, options.maxRows);
    table.stopped = table.stopped || sheet.stopped;
    return table;
}

} // namespace

Table readTableBytes(const std::string& bytes, const std::string& name,
                     const TableOptions& options) {
    Table table;
    std::string_view view(bytes);
    if (bytes.size() > maxTableBytes) {
        table.error = fill(_("the file holds more than {1} MB: this is no roster or results file"),
                           {std::to_string(maxTableBytes >> 20)});
        return table;
    }
    if (std::string kind = binaryKind(view); !kind.empty()) {
        table.error = fill(_(saveAsCsv), {kind});
        return table;
    }
    // A head is kept only where the whole file cannot read otherwise: a
    // workbook is read whole.
    const bool head = options.head && options.maxRows != 0;
    if (head && looksLikeZip(view)) {
        table.unsettled = true;
        return table;
    }
    if (looksLikeZip(view))
        return workbookTable(view, name, options);
    std::string lower;
    for (char c : name)
        lower += charset::lowerAscii(c);
    if (lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".xlsx") == 0 && !bytes.empty()) {
        table.error = fill(_(saveAsCsv), {_("a file named .xlsx that is no workbook")});
        return table;
    }

    // Bytes beyond ASCII without the UTF-8 mark are UTF-8 or Windows-1252
    // as the whole file is; ASCII reads the same in both.
    if (head && !view.starts_with(charset::byteOrderMark) && !charset::isAscii(view)) {
        table.unsettled = true;
        return table;
    }
    std::string text = decode(view, table.encoding, table.notes);
    // UTF-16 without its mark is ASCII's bytes with NULs between: its
    // characters are two bytes, which a head cut at a line end may halve.
    if (head && table.encoding == "UTF-16") {
        table.unsettled = true;
        return table;
    }
    if (text.find('\0') != std::string::npos) {
        table.error = fill(_(saveAsCsv), {_("a file that is no text (it holds NUL bytes)")});
        return table;
    }
    if (isMarkup(text)) {
        table.error = fill(_(saveAsCsv), {_("a web page or XML file, not a table as text")});
        return table;
    }
    bool separatorCut = false;
    table.separator = detectSeparator(text, separatorCut);
    // The separator is found from the first rows: a head must hold all of
    // them.
    if (head && !separatorCut) {
        table.unsettled = true;
        return table;
    }
    table.kind = table.separator == 0 ? "text" : table.separator == '\t' ? "TSV" : "CSV";
    return textTable(text, table, options, head);
}

Table readTableFile(const std::string& path, const TableOptions& options) {
    Table table;
    int fd = path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        table.error = std::strerror(errno);
        return table;
    }
    struct stat st;
    if (path != "-") {
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            table.error = _("not a regular file");
            ::close(fd);
            return table;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // A file or pipe larger than a table may be is refused at its size, or
    // once a byte more than that has come in: never read whole.
    std::string bytes;
    bool tooLarge = path != "-" && static_cast<std::size_t>(st.st_size) > maxTableBytes;
    // Only the head of a regular file larger than it, where it is asked for.
    const std::size_t headBytes =
        options.maxRows != 0 && path != "-" &&
                static_cast<std::size_t>(st.st_size) > options.headBytes
            ? options.headBytes
            : 0;
    char buffer[65536];
    while (!tooLarge && (headBytes == 0 || bytes.size() < headBytes)) {
        std::size_t most = headBytes == 0 ? sizeof buffer
                                          : std::min(sizeof buffer, headBytes - bytes.size());
        ssize_t n = ::read(fd, buffer, most);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            table.error = std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        tooLarge = bytes.size() > maxTableBytes;
    }
    if (fd != 0)
        ::close(fd);
    if (tooLarge) {
        table.error = fill(_("the file holds more than {1} MB: this is no roster or results file"),
                           {std::to_string(maxTableBytes >> 20)});
        return table;
    }
    if (!table.error.empty())
        return table;
    TableOptions taken = options;
    taken.head = false;
    if (headBytes != 0 && bytes.size() >= headBytes) {
        // The head ends after its last line end, so that no row or character
        // of it is cut; a head without one holds no whole row.
        std::size_t end = bytes.rfind('\n');
        if (end == std::string::npos) {
            table.unsettled = true;
            return table;
        }
        bytes.resize(end + 1);
        taken.head = true;
    }
    std::size_t slash = path.rfind('/');
    return readTableBytes(bytes, path == "-" ? path
                                 : slash == std::string::npos ? path
                                                              : path.substr(slash + 1),
                          taken);
}

const std::string& cellOf(const TableRow& row, std::size_t column) {
    static const std::string none;
    return column < row.cells.size() ? row.cells[column] : none;
}

std::string spreadsheetColumnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

long spreadsheetColumnOf(std::string_view reference) {
    long col = 0;
    bool any = false;
    for (char c : reference) {
        char ch = charset::upperAscii(c);
        if (ch < 'A' || ch > 'Z')
            break;
        col = col * 26 + (ch - 'A' + 1);
        any = true;
        if (col > 16384)
            return 16384;
    }
    return any ? col - 1 : -1;
}
