#include "tools/list/tables/ods_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <expat.h>
#include <set>
#include <zip.h>

#include "i18n/messages.h"
#include "tools/list/tables/workbook_archive.h"

namespace {

// The namespaces of the parts read, as expat names them ("URI|local").
constexpr std::string_view tableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view officeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view textNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view styleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
// LibreOffice's own namespace, where it tells an error value from a text.
constexpr std::string_view calcNs =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A name in its namespace: "urn:...:table:1.0|table-cell" is (table, "table-cell").
bool is(const XML_Char* name, std::string_view ns, std::string_view local) {
    std::string_view n(name);
    return n.size() == ns.size() + 1 + local.size() && n.substr(0, ns.size()) == ns &&
           n[ns.size()] == '|' && n.substr(ns.size() + 1) == local;
}

const XML_Char* attribute(const XML_Char** atts, std::string_view ns, std::string_view local) {
    for (std::size_t i = 0; atts[i] != nullptr; i += 2)
        if (is(atts[i], ns, local))
            return atts[i + 1];
    return nullptr;
}

// A count of repeats as the file gives it, 1 where it gives none or
// nonsense; held below a bound far past any sheet, so sums cannot wrap.
unsigned long long repeats(const XML_Char** atts, std::string_view local) {
    const XML_Char* v = attribute(atts, tableNs, local);
    if (v == nullptr)
        return 1;
    std::string_view text(v);
    unsigned long long n = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || p != text.data() + text.size() || n == 0)
        return 1;
    return std::min(n, 1ULL << 32);
}

// The shortest text of a number as the file writes it, as a workbook's is
// given (xlsx_reader.h): "123" for "123.0", at most 15 significant digits.
std::string numberText(const std::string& value) {
    double d = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, d);
    if (ec != std::errc() || p != end)
        return value;
    char out[64];
    auto r = std::to_chars(out, out + sizeof out, d, std::chars_format::general, 15);
    if (r.ec != std::errc())
        return value;
    return std::string(out, r.ptr);
}

bool sameLetters(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The bounds of a workbook's sheet (xlsx_reader.cpp): some tens of columns
// in a roster or results file, and the cells held, empty ones between
// filled ones included.
constexpr unsigned long long maxColumns = 1024;
constexpr std::size_t maxCells = std::size_t{1} << 22;

// content.xml in one pass: the tables' styles that hide a sheet (they come
// before the body), then each table:table with its rows; only the chosen
// sheet's rows are kept.
struct ContentState {
    XML_Parser parser = nullptr;
    std::string error;
    bool done = false; // stopped on purpose: maxRows reached
    // What is wanted.
    const std::string* wanted = nullptr;
    std::size_t maxRows = 0, maxCell = 0;
    XlsxSheet* out = nullptr;
    // The styles.
    std::set<std::string> hiddenStyles;
    std::string styleName; // of the table style being read
    // Where the parse is.
    int tableDepth = 0;               // table:table elements open (a nested one is skipped)
    bool taking = false;              // in the chosen sheet
    bool chosenDone = false;          // the chosen sheet has been read
    unsigned long long rowNumber = 0; // the sheet's row number of the last row
    unsigned long long rowRepeat = 1, cellRepeat = 1;
    unsigned long long column = 0;
    TableRow row;
    std::vector<unsigned char> rowKinds; // by column: 0, or 1 + the CellKind of a cell of no value
    bool inRow = false, inCell = false;
    int inParagraph = 0, inAnnotation = 0;
    int paragraphs = 0; // of the cell so far
    std::string valueType, calcType, formula, value, text;
    std::size_t cells = 0; // held in the rows so far
    std::size_t bytes = 0; // of the texts held, repeated ones each time
    std::size_t maxBytes = 0;
};

void stop(ContentState& s, std::string why) {
    s.error = std::move(why);
    XML_StopParser(s.parser, XML_FALSE);
}

// A repeated cell or row is held once for each repeat: what they hold in
// all stays within what one part may unpack to.
bool holdBytes(ContentState& s, std::size_t n) {
    s.bytes += n;
    if (s.bytes <= s.maxBytes)
        return true;
    stop(s, fill(_("the sheet's cells hold more than {1} MB: this is no roster or results file"),
                 {std::to_string(s.maxBytes >> 20)}));
    return false;
}

void appendText(ContentState& s, std::string_view t) {
    if (s.text.size() + t.size() > s.maxCell) {
        stop(s, fill(_("row {1} of the sheet holds a cell of more than {2} KB"),
                     {std::to_string(s.rowNumber + 1), std::to_string(s.maxCell >> 10)}));
        return;
    }
    s.text.append(t);
}

// The cell's text as a workbook's reader gives it, and whether it holds no
// value to take (kind), as a workbook's cell may (table_file.h): an error
// value, a truth value, or a formula that the program that saved it did not
// compute (no value type).
std::string cellValue(const ContentState& s, bool& odd, CellKind& kind) {
    odd = false;
    if (s.calcType == "error") {
        odd = !s.text.empty();
        kind = CellKind::error;
        return s.text;
    }
    if (s.valueType == "boolean") {
        odd = true;
        kind = CellKind::truth;
        return s.value.empty() ? s.text : s.value;
    }
    if (s.valueType.empty() && !s.formula.empty()) {
        std::string_view f(s.formula);
        if (f.substr(0, 3) == "of:")
            f.remove_prefix(3);
        odd = true;
        kind = CellKind::formula;
        return std::string(f.substr(0, 200));
    }
    if (s.valueType == "float" || s.valueType == "percentage" || s.valueType == "currency")
        return s.value.empty() ? s.text : numberText(s.value);
    if (s.valueType == "date")
        return s.value.empty() ? s.text : s.value;
    return s.text;
}

void storeCell(ContentState& s) {
    bool odd = false;
    CellKind kind = CellKind::formula;
    std::string text = cellValue(s, odd, kind);
    if (text.empty()) {
        s.column += s.cellRepeat; // empty cells are only counted
        return;
    }
    for (unsigned long long k = 0; k < s.cellRepeat; ++k, ++s.column) {
        if (s.column >= maxColumns) {
            stop(s, fill(_("row {1} of the sheet has a cell beyond column {2}: this is no roster "
                           "or results file"),
                         {std::to_string(s.rowNumber + 1), std::to_string(maxColumns)}));
            return;
        }
        auto at = static_cast<std::size_t>(s.column);
        if (s.row.cells.size() <= at) {
            s.cells += at + 1 - s.row.cells.size();
            if (s.cells > maxCells) {
                stop(s, fill(_("the sheet holds more than {1} cells: this is no roster or "
                               "results file"),
                             {std::to_string(maxCells)}));
                return;
            }
            s.row.cells.resize(at + 1);
        }
        if (!holdBytes(s, text.size()))
            return;
        s.row.cells[at] = text;
        if (s.rowKinds.size() <= at)
            s.rowKinds.resize(at + 1);
        s.rowKinds[at] = odd ? static_cast<unsigned char>(1 + static_cast<unsigned char>(kind)) : 0;
    }
}

void endRow(ContentState& s) {
    bool any = std::any_of(s.row.cells.begin(), s.row.cells.end(),
                           [](const std::string& c) { return !c.empty(); });
    if (!any) {
        s.rowNumber += s.rowRepeat; // empty rows are only counted
        return;
    }
    for (unsigned long long k = 0; k < s.rowRepeat; ++k) {
        ++s.rowNumber;
        if (s.maxRows != 0 && s.out->rows.size() == s.maxRows) {
            s.out->stopped = true;
            s.done = true;
            XML_StopParser(s.parser, XML_FALSE);
            return;
        }
        if (k > 0) {
            std::size_t size = 0;
            for (const std::string& c : s.row.cells)
                size += c.size();
            if (!holdBytes(s, size))
                return;
            s.cells += s.row.cells.size();
            if (s.cells > maxCells) {
                stop(s, fill(_("the sheet holds more than {1} cells: this is no roster or "
                               "results file"),
                             {std::to_string(maxCells)}));
                return;
            }
        }
        auto line = static_cast<std::size_t>(s.rowNumber);
        s.out->rows.push_back({s.row.cells, line});
        for (std::size_t i = 0; i < s.rowKinds.size(); ++i)
            if (s.rowKinds[i] != 0)
                s.out->odd.push_back({line, i, static_cast<CellKind>(s.rowKinds[i] - 1)});
    }
}

void contentStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto& s = *static_cast<ContentState*>(data);
    if (is(name, styleNs, "style")) {
        const XML_Char* family = attribute(atts, styleNs, "family");
        const XML_Char* n = attribute(atts, styleNs, "name");
        s.styleName =
            family != nullptr && std::strcmp(family, "table") == 0 && n != nullptr ? n : "";
    } else if (is(name, styleNs, "table-properties")) {
        const XML_Char* display = attribute(atts, tableNs, "display");
        if (!s.styleName.empty() && display != nullptr && std::strcmp(display, "false") == 0)
            s.hiddenStyles.insert(s.styleName);
    } else if (is(name, tableNs, "table")) {
        if (s.tableDepth++ > 0)
            return;
        const XML_Char* n = attribute(atts, tableNs, "name");
        const XML_Char* style = attribute(atts, tableNs, "style-name");
        std::string sheetName = n != nullptr ? n : "";
        bool hidden = style != nullptr && s.hiddenStyles.count(style) > 0;
        s.out->sheets.push_back(sheetName);
        s.taking =
            !s.chosenDone && (s.wanted->empty() ? !hidden : sameLetters(sheetName, *s.wanted));
        if (s.taking)
            s.out->name = sheetName;
        s.rowNumber = 0;
    } else if (s.tableDepth != 1 || !s.taking) {
        return;
    } else if (is(name, tableNs, "table-row")) {
        s.inRow = true;
        s.rowRepeat = repeats(atts, "number-rows-repeated");
        s.row = TableRow{};
        s.rowKinds.clear();
        s.column = 0;
    } else if (s.inRow &&
               (is(name, tableNs, "table-cell") || is(name, tableNs, "covered-table-cell"))) {
        s.inCell = true;
        s.cellRepeat = repeats(atts, "number-columns-repeated");
        const XML_Char* type = attribute(atts, officeNs, "value-type");
        s.valueType = type != nullptr ? type : "";
        const XML_Char* calcType = attribute(atts, calcNs, "value-type");
        s.calcType = calcType != nullptr ? calcType : "";
        const XML_Char* formula = attribute(atts, tableNs, "formula");
        s.formula = formula != nullptr ? formula : "";
        const XML_Char* v = s.valueType == "date"      ? attribute(atts, officeNs, "date-value")
                            : s.valueType == "boolean" ? attribute(atts, officeNs, "boolean-value")
                                                       : attribute(atts, officeNs, "value");
        s.value = v != nullptr ? v : "";
        if (s.valueType == "boolean")
            s.value = s.value == "true" ? "TRUE" : s.value == "false" ? "FALSE" : s.value;
        s.text.clear();
        s.paragraphs = 0;
    } else if (!s.inCell) {
        return;
    } else if (is(name, officeNs, "annotation")) {
        ++s.inAnnotation; // a comment on the cell is no part of its text
    } else if (s.inAnnotation > 0) {
        return;
    } else if (is(name, textNs, "p") || is(name, textNs, "h")) {
        if (s.inParagraph++ == 0 && s.paragraphs++ > 0)
            appendText(s, "\n");
    } else if (s.inParagraph > 0 && is(name, textNs, "s")) {
        const XML_Char* c = attribute(atts, textNs, "c");
        unsigned long long n = 1;
        if (c != nullptr) {
            std::string_view cv(c);
            std::from_chars(cv.data(), cv.data() + cv.size(), n);
        }
        if (n > s.maxCell)
            n = s.maxCell + 1; // refused by appendText as too long
        appendText(s, std::string(static_cast<std::size_t>(n), ' '));
    } else if (s.inParagraph > 0 && is(name, textNs, "tab")) {
        appendText(s, "\t");
    } else if (s.inParagraph > 0 && is(name, textNs, "line-break")) {
        appendText(s, "\n");
    }
}

void contentEnd(void* data, const XML_Char* name) {
    auto& s = *static_cast<ContentState*>(data);
    if (is(name, styleNs, "style")) {
        s.styleName.clear();
    } else if (is(name, tableNs, "table")) {
        if (--s.tableDepth == 0 && s.taking) {
            s.taking = false;
            s.chosenDone = true;
        }
    } else if (s.tableDepth != 1 || !s.taking) {
        return;
    } else if (s.inCell && is(name, officeNs, "annotation")) {
        --s.inAnnotation;
    } else if (s.inCell && s.inAnnotation == 0 &&
               (is(name, textNs, "p") || is(name, textNs, "h"))) {
        --s.inParagraph;
    } else if (s.inCell &&
               (is(name, tableNs, "table-cell") || is(name, tableNs, "covered-table-cell"))) {
        s.inCell = false;
        s.inParagraph = s.inAnnotation = 0;
        storeCell(s);
    } else if (s.inRow && is(name, tableNs, "table-row")) {
        s.inRow = false;
        endRow(s);
    }
}

void contentText(void* data, const XML_Char* text, int length) {
    auto& s = *static_cast<ContentState*>(data);
    if (s.taking && s.tableDepth == 1 && s.inCell && s.inParagraph > 0 && s.inAnnotation == 0)
        appendText(s, std::string_view(text, static_cast<std::size_t>(length)));
}

void refuseDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    // A spreadsheet's part never has a document type; one that does could
    // ask the parser to expand entities without end.
    auto& s = *static_cast<ContentState*>(data);
    s.error = _("the spreadsheet's part content.xml declares a document type");
    XML_StopParser(s.parser, XML_FALSE);
}

// Whether the archive's mimetype names a spreadsheet, as every
// OpenDocument package states its kind.
bool isSpreadsheet(zip_t* zip) {
    std::string type = zipMimetype(zip);
    return type == "application/vnd.oasis.opendocument.spreadsheet" ||
           type == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// The spreadsheet's part content.xml, opened; nullptr where the bytes are
// no spreadsheet (noWorkbook) or the part cannot be had (the error in out).
zip_file_t* openContent(std::string_view bytes, ZipArchive& archive, XlsxSheet& out) {
    openZip(bytes, archive);
    if (archive.zip == nullptr || !isSpreadsheet(archive.zip)) {
        out.noWorkbook = true;
        return nullptr;
    }
    zip_int64_t index = zip_name_locate(archive.zip, "content.xml", 0);
    if (index < 0) {
        out.error = _("the spreadsheet lacks its part content.xml");
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(archive.zip, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        out.error = fill(_("the spreadsheet's part content.xml cannot be unpacked: {1}"),
                         {zip_strerror(archive.zip)});
    return file;
}

// Streams the part through expat into `state`, at most maxPartBytes of it
// unpacked: "" or why the part could not be read.
std::string parseContent(zip_file_t* file, ContentState& state, std::size_t maxPartBytes) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    state.parser = parser;
    XML_SetElementHandler(parser, contentStart, contentEnd);
    XML_SetCharacterDataHandler(parser, contentText);
    XML_SetStartDoctypeDeclHandler(parser, refuseDoctype);
    XML_SetUserData(parser, &state);
    std::string why;
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            why = fill(_("the spreadsheet's part content.xml cannot be unpacked: {1}"),
                       {zip_file_strerror(file)});
            break;
        }
        total += static_cast<std::size_t>(n);
        if (total > maxPartBytes) {
            why = fill(_("the spreadsheet's part content.xml unpacks to more than {1} MB"),
                       {std::to_string(maxPartBytes >> 20)});
            break;
        }
        bool last = n == 0;
        if (XML_Parse(parser, buffer, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            if (XML_GetErrorCode(parser) != XML_ERROR_ABORTED)
                why = fill(_("the spreadsheet's part content.xml is no valid XML: {1} at its "
                             "line {2}"),
                           {XML_ErrorString(XML_GetErrorCode(parser)),
                            std::to_string(XML_GetCurrentLineNumber(parser))});
            else if (!state.done)
                why = state.error;
            break;
        }
        if (last)
            break;
    }
    XML_ParserFree(parser);
    return why;
}

// The error where the spreadsheet has no sheets, or not the one asked for
// (without a name: no visible one); the rows are then dropped.
void checkChosen(const ContentState& state, const std::string& sheet, XlsxSheet& out) {
    if (out.sheets.empty()) {
        out.error = _("the spreadsheet has no sheet");
        return;
    }
    if (!state.chosenDone && !state.taking && out.name.empty()) {
        if (sheet.empty())
            out.error = _("the spreadsheet has no visible sheet");
        else
            out.error = noSuchSheet(sheet, out.sheets);
        out.rows.clear();
        out.odd.clear();
    }
}

} // namespace

XlsxSheet readOds(std::string_view bytes, const std::string& sheet, std::size_t maxRows,
                  std::size_t maxPartBytes, std::size_t maxCellBytes) {
    XlsxSheet out;
    ZipArchive archive;
    zip_file_t* file = openContent(bytes, archive, out);
    if (file == nullptr)
        return out;
    ContentState state;
    state.wanted = &sheet;
    state.maxRows = maxRows;
    state.maxCell = maxCellBytes;
    state.maxBytes = maxPartBytes;
    state.out = &out;
    std::string why = parseContent(file, state, maxPartBytes);
    zip_fclose(file);
    if (!why.empty()) {
        out.rows.clear();
        out.odd.clear();
        out.error = why;
        return out;
    }
    checkChosen(state, sheet, out);
    return out;
}
