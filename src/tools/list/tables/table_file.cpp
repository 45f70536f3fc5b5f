#include "tools/list/tables/table_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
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

// The text in UTF-8 and the name of the encoding it came in. A text that is
// UTF-8 already is the bytes themselves; one made otherwise is kept in
// `made`, which the text then points into.
std::string_view decode(std::string_view bytes, std::string& encoding,
                        std::vector<std::string>& notes, std::string& made) {
    if (bytes.substr(0, 3) == charset::byteOrderMark) {
        encoding = "UTF-8 with BOM";
        bytes.remove_prefix(3);
        if (charset::isUtf8(bytes))
            return bytes;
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
        made = std::move(text);
        return made;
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
        made = std::move(c.text);
        return made;
    }
    if (charset::isUtf8(bytes)) {
        encoding = "UTF-8";
        return bytes;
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
    made = std::move(c.text);
    return made;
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

// Eight bytes at a time, each byte asked for marked by its high bit: the
// standard tests of a word for a byte below a value and for a zero byte,
// exact up to the first such byte, which is all that is asked of them. By
// hand, as no library scans for a set of bytes.
constexpr std::uint64_t everyByte = 0x0101010101010101u, highBits = 0x8080808080808080u;

std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char c) {
    std::uint64_t x = word ^ (c * everyByte);
    return (x - everyByte) & ~x & highBits;
}

// The word's control characters (line ends among them), bytes from 0x7F on
// (a character that cleanCell may take out starts with one) and quotes.
std::uint64_t unplainBytes(std::uint64_t word) {
    return ((word - 0x20 * everyByte) & ~word & highBits) | (word & highBits) |
           bytesEqualTo(word, 0x7F) | bytesEqualTo(word, '"');
}

// The cells of the record being read: each a stretch of the text, or of
// `scratch` (own) once something not in the text was added to it.
class RecordCells {
  public:
    explicit RecordCells(std::string_view of) : text(of) {}

    bool empty() const { return cells.size() == 1 && cells[0].size == 0; }
    void newCell() { cells.emplace_back(); }
    // The last cell as bytes from..from+size-1 of the text, with nothing
    // that cleanCell could change.
    void setPlain(std::size_t from, std::size_t size) { cells.back() = {from, size, false, true}; }

    void appendText(std::size_t pos, std::size_t n) {
        Cell& b = cells.back();
        if (!b.own) {
            if (b.size == 0) {
                b.start = pos;
                b.size = n;
                return;
            }
            if (b.start + b.size == pos) {
                b.size += n;
                return;
            }
            own(b);
        }
        scratch.append(text.data() + pos, n);
        b.size += n;
    }
    void appendBlank() {
        Cell& b = cells.back();
        if (!b.own)
            own(b);
        scratch += ' ';
        ++b.size;
    }
    // A byte taken by itself: one that may start what cleanCell changes
    // makes the cell no plain one.
    void appendByte(std::size_t pos) {
        auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x20 || b == 0x7F || b == 0xC2 || b == 0xE2)
            cells.back().plain = false;
        appendText(pos, 1);
    }

    // The record to onRecord(cells, plain, line), and the cells emptied.
    template <class OnRecord>
    void emit(OnRecord& onRecord, std::size_t line) {
        views.resize(cells.size());
        plain.resize(cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const Cell& b = cells[k];
            views[k] = {(b.own ? scratch.data() : text.data()) + b.start, b.size};
            plain[k] = b.plain;
        }
        onRecord(views, plain, line);
        cells.resize(1);
        cells[0] = Cell{};
        scratch.clear();
    }

  private:
    struct Cell {
        std::size_t start = 0, size = 0;
        bool own = false;
        bool plain = true; // no byte that cleanCell could take out or make a blank
    };
    void own(Cell& b) {
        std::size_t at = scratch.size();
        scratch.append(text.data() + b.start, b.size);
        b.start = at;
        b.own = true;
    }
    std::string_view text;
    std::vector<Cell> cells = std::vector<Cell>(1);
    std::vector<std::string_view> views;
    std::vector<char> plain;
    std::string scratch;
};

// Records of the text with the given separator (0: every line is one field),
// quotes as RFC 4180 has them: a quoted field may hold separators, line ends
// and doubled quotes. CR LF and LF end a line; CR alone ends one only in a
// file without LF (an old Mac's text), elsewhere it is a blank, so that a
// stray CR inside a name cannot split the row. The quotes at the offsets of
// `literal` are taken as characters: they were found to open a field that
// no quote closes.
//
// Each record goes to onRecord(cells, plain, line) as it ends, its cells
// pointing into the text where a field is a stretch of it, and into room of
// the parse where quotes or blanks made it otherwise; they stay valid until
// the call returns. The text is taken in runs of the bytes that change
// nothing (all but the separator, quotes and line ends), so that a large
// file costs a byte's test a byte and no copy of its fields.
template <class OnRecord>
class RecordParser {
  public:
    RecordParser(std::string_view of, char separatedBy, const std::vector<std::size_t>& quotes,
                 OnRecord& each)
        : text(of), bytes(reinterpret_cast<const unsigned char*>(of.data())), size(of.size()),
          separator(separatedBy), literal(quotes), onRecord(each),
          crEnds(of.find('\n') == std::string_view::npos), cells(of) {
        // The bytes that end a run: control characters, bytes from 0x7F
        // on, the quote, and outside quotes the separator.
        for (std::size_t c = 0; c < 256; ++c)
            stopsPlain[c] = stopsQuoted[c] = c < 0x20 || c >= 0x7F || c == '"';
        stopsPlain[sep] = true;
    }

    Parsed run(std::size_t maxRecords) {
        std::size_t i = 0;
        for (; i < size && records < maxRecords; ++i) {
            if (i == lineStart && !quoted && !crEnds && cells.empty() && takePlainLine(i))
                continue;
            if (!(quoted ? stopsQuoted : stopsPlain)[bytes[i]]) {
                if (!takeRun(i))
                    return std::move(out);
                continue;
            }
            if (tooLong(i))
                return std::move(out);
            char c = text[i];
            bool lineEnd = c == '\n' || (c == '\r' && crEnds);
            bool blank = false;
            if (c == '\r' && !crEnds) {
                if (i + 1 < size && text[i + 1] == '\n')
                    continue; // the CR of CR LF
                c = ' ';
                blank = true;
            }
            if (quoted)
                takeQuoted(i, c, lineEnd, blank);
            else
                takeUnquoted(i, c, lineEnd, blank);
        }
        if (quoted) {
            out.openQuoteAt = quoteAt;
            out.openQuoteLine = quoteLine;
        }
        out.lastLine = line;
        out.cut = i < size;
        if (records < maxRecords && !cells.empty())
            emit();
        return std::move(out);
    }

  private:
    // Where the run of bytes from i that change nothing but the field ends.
    std::size_t runEnd(std::size_t i) const {
        const unsigned char other = quoted ? '"' : sep;
        if constexpr (std::endian::native == std::endian::little) {
            for (; size - i >= 8; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, text.data() + i, sizeof word);
                if (std::uint64_t hits = unplainBytes(word) | bytesEqualTo(word, other))
                    return i + static_cast<std::size_t>(std::countr_zero(hits) >> 3);
            }
        }
        const std::array<bool, 256>& stops = quoted ? stopsQuoted : stopsPlain;
        while (i < size && !stops[bytes[i]])
            ++i;
        return i;
    }

    // Whether bytes from..to-1 hold no control character, no byte from 0x7F
    // on and no quote: a line of such bytes is its fields between the
    // separators, as the rules below would read it byte by byte.
    bool plainLine(std::size_t from, std::size_t to) const {
        if constexpr (std::endian::native == std::endian::little) {
            for (; to - from >= 8; from += 8) {
                std::uint64_t word;
                std::memcpy(&word, text.data() + from, sizeof word);
                if (unplainBytes(word) != 0)
                    return false;
            }
        }
        for (; from < to; ++from)
            if (bytes[from] < 0x20 || bytes[from] >= 0x7F || bytes[from] == '"')
                return false;
        return true;
    }

    // A whole line of plain bytes at the start of a record (most lines of a
    // roster): its fields at once, i left at its line end; false, and
    // nothing taken, for any other line.
    bool takePlainLine(std::size_t& i) {
        const void* found = std::memchr(text.data() + i, '\n', size - i);
        if (found == nullptr)
            return false;
        auto lineEnd =
            static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t end = lineEnd > i && text[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        if (lineEnd - lineStart > maxLineBytes || !plainLine(i, end))
            return false;
        for (std::size_t from = i;;) {
            const void* sepAt =
                separator != 0 ? std::memchr(text.data() + from, separator, end - from) : nullptr;
            std::size_t to =
                sepAt != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(sepAt) - text.data())
                    : end;
            cells.setPlain(from, to - from);
            if (sepAt == nullptr)
                break;
            cells.newCell();
            from = to + 1;
        }
        newLine(lineEnd + 1);
        endRecord();
        i = lineEnd;
        return true;
    }

    // A run of bytes that change nothing but the field, from byte i: taken
    // at once, i left at its last byte; false where the line grows too long.
    bool takeRun(std::size_t& i) {
        std::size_t j = runEnd(i + 1);
        // The line's length as every byte of the run would be checked.
        if (tooLong(j - 1))
            return false;
        if (!quoted && fieldStart)
            for (std::size_t k = i; k < j && fieldStart; ++k)
                fieldStart = bytes[k] == ' ';
        cells.appendText(i, j - i);
        i = j - 1;
        return true;
    }

    // Byte i inside quotes (c as read, a blank for a lone CR).
    void takeQuoted(std::size_t& i, char c, bool lineEnd, bool blank) {
        if (c == '"') {
            if (i + 1 < size && text[i + 1] == '"') {
                cells.appendText(i, 1);
                ++i;
                return;
            }
            quoted = false;
            if (line != quoteLine)
                out.notes.push_back(fill(_("lines {1}-{2}: a quoted field runs over {3} lines; "
                                           "check that its quotes are where they belong"),
                                         {std::to_string(quoteLine), std::to_string(line),
                                          std::to_string(line - quoteLine + 1)}));
            return;
        }
        if (lineEnd)
            newLine(i + 1);
        if (lineEnd || blank)
            cells.appendBlank();
        else
            cells.appendByte(i);
    }

    // Byte i outside quotes (c as read, a blank for a lone CR).
    void takeUnquoted(std::size_t i, char c, bool lineEnd, bool blank) {
        if (lineEnd) {
            newLine(i + 1);
            endRecord();
        } else if (separator != 0 && c == separator) {
            cells.newCell();
            fieldStart = true;
        } else if (c == '"' && fieldStart && separator != 0 &&
                   std::find(literal.begin(), literal.end(), i) == literal.end()) {
            quoted = true;
            fieldStart = false;
            quoteAt = i;
            quoteLine = line;
        } else {
            if (blank)
                cells.appendBlank();
            else
                cells.appendByte(i);
            if (c != ' ')
                fieldStart = false;
        }
    }

    void emit() {
        cells.emit(onRecord, recordLine);
        ++records;
    }
    void endRecord() {
        emit();
        recordLine = line;
        fieldStart = true;
    }
    void newLine(std::size_t next) {
        ++line;
        lineStart = next;
    }
    bool tooLong(std::size_t at) {
        if (at - lineStart <= maxLineBytes)
            return false;
        out.error = fill(_("line {1} is longer than {2} KB: this is no roster or results file"),
                         {std::to_string(line), std::to_string(maxLineBytes >> 10)});
        return true;
    }

    std::string_view text;
    const unsigned char* bytes;
    std::size_t size;
    char separator;
    const unsigned char sep = static_cast<unsigned char>(separator != 0 ? separator : '"');
    const std::vector<std::size_t>& literal;
    OnRecord& onRecord;
    const bool crEnds;
    std::array<bool, 256> stopsPlain{}, stopsQuoted{};
    RecordCells cells;
    Parsed out;
    std::size_t line = 1, recordLine = 1, records = 0;
    bool quoted = false;
    bool fieldStart = true;
    std::size_t quoteAt = 0, quoteLine = 0;
    std::size_t lineStart = 0;
};

template <class OnRecord>
Parsed parseRecords(std::string_view text, char separator, std::size_t maxRecords,
                    const std::vector<std::size_t>& literal, OnRecord&& onRecord) {
    return RecordParser<std::remove_reference_t<OnRecord>>(text, separator, literal, onRecord)
        .run(maxRecords);
}

// The records as rows of their own texts.
Parsed parse(std::string_view text, char separator, std::size_t maxRecords,
             const std::vector<std::size_t>& literal) {
    std::vector<TableRow> rows;
    Parsed out = parseRecords(text, separator, maxRecords, literal,
                              [&](const std::vector<std::string_view>& cells,
                                  const std::vector<char>&, std::size_t line) {
                                  TableRow row{{}, line};
                                  row.cells.reserve(cells.size());
                                  for (std::string_view cell : cells)
                                      row.cells.emplace_back(cell);
                                  rows.push_back(std::move(row));
                              });
    out.rows = std::move(rows);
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

// The rows of the whole text as parseText and takeRows give them, each
// offered to the filter as it is read and kept only where the filter takes
// it: the rows it leaves are never made. A quote that no quote closes
// starts the reading again, as parseText does, and the filter with it.
Table filteredRows(std::string_view text, const Table& base, RowFilter& filter) {
    std::vector<std::size_t> literal;
    std::vector<std::string> quoteNotes;
    std::vector<std::string> cleaned;
    std::vector<std::string_view> clean;
    for (;;) {
        Table taken = base;
        std::vector<std::string> cleanNotes;
        filter.restart();
        Parsed p = parseRecords(
            text, taken.separator, static_cast<std::size_t>(-1), literal,
            [&](const std::vector<std::string_view>& cells, const std::vector<char>& plain,
                std::size_t line) {
                cleaned.resize(cells.size());
                clean.resize(cells.size());
                bool blank = true;
                for (std::size_t k = 0; k < cells.size(); ++k) {
                    if (plain[k]) {
                        std::string_view v = cells[k];
                        while (!v.empty() && v.front() == ' ')
                            v.remove_prefix(1);
                        while (!v.empty() && v.back() == ' ')
                            v.remove_suffix(1);
                        clean[k] = v;
                    } else {
                        bool removed = false;
                        cleaned[k] = cleanCell(cells[k], removed);
                        if (removed)
                            cleanNotes.push_back(lineNote(
                                line, fill(_("control or bidi characters taken out of the "
                                             "text, now \"{1}\""),
                                           {quotedPart(cleaned[k])})));
                        clean[k] = cleaned[k];
                    }
                    blank = blank && clean[k].empty();
                }
                if (blank || !filter.keep(clean, line))
                    return;
                TableRow row{{}, line};
                row.cells.reserve(clean.size());
                for (std::string_view cell : clean)
                    row.cells.emplace_back(cell);
                taken.rows.push_back(std::move(row));
            });
        if (p.error.empty() && p.openQuoteAt != std::string::npos && literal.size() < 100) {
            quoteNotes.push_back(fill(_("line {1}: a quote opens a field that no quote closes, "
                                        "which would take in lines {1}-{2}: the quote is read "
                                        "as a character"),
                                      {std::to_string(p.openQuoteLine),
                                       std::to_string(p.lastLine)}));
            literal.push_back(p.openQuoteAt);
            continue;
        }
        taken.notes.insert(taken.notes.end(), quoteNotes.begin(), quoteNotes.end());
        taken.notes.insert(taken.notes.end(), p.notes.begin(), p.notes.end());
        if (!p.error.empty()) {
            taken.error = p.error;
            taken.rows.clear();
            filter.restart();
        } else {
            taken.notes.insert(taken.notes.end(), cleanNotes.begin(), cleanNotes.end());
        }
        return taken;
    }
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
// to tell that there are more, the whole text is parsed after all. Without
// one, a filter keeps the rows it takes (filteredRows).
Table textTable(std::string_view text, const Table& table, const TableOptions& options,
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
    if (options.filter != nullptr && options.maxRows == 0)
        return filteredRows(text, table, *options.filter);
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
    std::string converted;
    std::string_view text = decode(view, table.encoding, table.notes, converted);
    // UTF-16 without its mark is ASCII's bytes with NULs between: its
    // characters are two bytes, which a head cut at a line end may halve.
    if (head && table.encoding == "UTF-16") {
        table.unsettled = true;
        return table;
    }
    if (text.find('\0') != std::string_view::npos) {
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
    // Room for what is read at once: the text is read into it, never moved
    // to a larger one on the way.
    if (path != "-" && !tooLarge)
        bytes.reserve(headBytes != 0 ? headBytes : static_cast<std::size_t>(st.st_size) + 1);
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
