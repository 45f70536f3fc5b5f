#include "tools/list/tables/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <expat.h>
#include <zip.h>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/tables/table_file.h"
#include "tools/list/tables/workbook_archive.h"

namespace {

// The local part of an element or attribute name as expat gives it with
// namespaces on ("URI|local"): OOXML files differ in their prefixes and in
// the namespace of their version (transitional or strict), never in these.
std::string_view localName(const XML_Char* name) {
    std::string_view n(name);
    std::size_t bar = n.rfind('|');
    return bar == std::string_view::npos ? n : n.substr(bar + 1);
}

bool namespaced(const XML_Char* name) {
    return std::strchr(name, '|') != nullptr;
}

// An attribute by local name; with `relationship`, only one in a namespace
// (r:id), else only one without (name, state).
const XML_Char* attribute(const XML_Char** atts, std::string_view local,
                          bool relationship = false) {
    for (std::size_t i = 0; atts[i] != nullptr; i += 2)
        if (localName(atts[i]) == local && namespaced(atts[i]) == relationship)
            return atts[i + 1];
    return nullptr;
}

// One XML part of the workbook parsed with the given handlers; "" or the
// reason it could not be. A part that is missing is `missing`.
struct PartReader {
    zip_t* zip;
    std::size_t maxBytes;
    bool missing = false;
    bool stopped = false; // the handlers stopped the parse on purpose
};

// The handlers' common state: the parser (to stop it), a reason to stop.
struct Handlers {
    XML_Parser parser = nullptr;
    std::string error;
    bool done = false; // stopped because nothing more is needed
    // The part's own handlers, called through the ones that count how deep
    // its elements are nested.
    XML_StartElementHandler start = nullptr;
    XML_EndElementHandler end = nullptr;
    XML_CharacterDataHandler text = nullptr;
    std::size_t depth = 0;
    XML_Index lastEvent = 0; // where the last element or text began in the part
    std::string part;
};

// No part of a workbook nests its elements more than some ten deep. The
// parser holds every open element, so that a few kilobytes of nested tags
// unpacked would take hundreds of megabytes: deeper than this is refused.
constexpr std::size_t maxDepth = 64;
// The parser holds a tag until its end has come in, and all of its
// attributes: a tag of megabytes is no workbook's.
constexpr std::size_t maxTagBytes = std::size_t{1} << 20;

void countedStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* handlers = static_cast<Handlers*>(data);
    if (++handlers->depth > maxDepth) {
        handlers->error = fill(_("the workbook's part {1} nests its elements more than {2} deep: "
                                 "this is no roster or results file"),
                               {handlers->part, std::to_string(maxDepth)});
        XML_StopParser(handlers->parser, XML_FALSE);
        return;
    }
    handlers->lastEvent = XML_GetCurrentByteIndex(handlers->parser);
    handlers->start(data, name, atts);
}

void countedEnd(void* data, const XML_Char* name) {
    auto* handlers = static_cast<Handlers*>(data);
    if (handlers->depth > 0)
        --handlers->depth;
    handlers->lastEvent = XML_GetCurrentByteIndex(handlers->parser);
    handlers->end(data, name);
}

void countedText(void* data, const XML_Char* text, int length) {
    auto* handlers = static_cast<Handlers*>(data);
    handlers->lastEvent = XML_GetCurrentByteIndex(handlers->parser);
    handlers->text(data, text, length);
}

void refuseDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    // A workbook part never has a document type; one that does could ask
    // the parser to expand entities without end.
    auto* handlers = static_cast<Handlers*>(data);
    XML_StopParser(handlers->parser, XML_FALSE);
}

template <typename State>
std::string parsePart(PartReader& r, const std::string& name, State& state,
                      XML_StartElementHandler start, XML_EndElementHandler end,
                      XML_CharacterDataHandler text) {
    r.missing = false;
    r.stopped = false;
    zip_int64_t index = zip_name_locate(r.zip, name.c_str(), 0);
    if (index < 0) {
        r.missing = true;
        return fill(_("the workbook lacks its part {1}"), {name});
    }
    zip_file_t* file = zip_fopen_index(r.zip, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return fill(_("the workbook's part {1} cannot be unpacked: {2}"),
                    {name, zip_strerror(r.zip)});
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    state.parser = parser;
    state.start = start;
    state.end = end;
    state.text = text;
    state.depth = 0;
    state.lastEvent = 0;
    state.part = name;
    XML_SetElementHandler(parser, countedStart, countedEnd);
    XML_SetCharacterDataHandler(parser, countedText);
    XML_SetStartDoctypeDeclHandler(parser, refuseDoctype);
    XML_SetUserData(parser, static_cast<Handlers*>(&state));
    std::string why;
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            why = fill(_("the workbook's part {1} cannot be unpacked: {2}"),
                       {name, zip_file_strerror(file)});
            break;
        }
        total += static_cast<std::size_t>(n);
        if (total > r.maxBytes) {
            why = fill(_("the workbook's part {1} unpacks to more than {2} MB"),
                       {name, std::to_string(r.maxBytes >> 20)});
            break;
        }
        bool last = n == 0;
        if (XML_Parse(parser, buffer, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            if (XML_GetErrorCode(parser) == XML_ERROR_ABORTED) {
                if (!state.error.empty())
                    why = state.error;
                else if (state.done)
                    r.stopped = true;
                else
                    why = fill(_("the workbook's part {1} declares a document type"), {name});
            } else {
                why = fill(_("the workbook's part {1} is no valid XML: {2} at its line {3}"),
                           {name, XML_ErrorString(XML_GetErrorCode(parser)),
                            std::to_string(XML_GetCurrentLineNumber(parser))});
            }
            break;
        }
        if (last)
            break;
        if (total - static_cast<std::size_t>(std::max<XML_Index>(state.lastEvent, 0)) >
            maxTagBytes) {
            why = fill(_("the workbook's part {1} holds a tag of more than {2} KB: this is no "
                         "roster or results file"),
                       {name, std::to_string(maxTagBytes >> 10)});
            break;
        }
    }
    XML_ParserFree(parser);
    zip_fclose(file);
    return why;
}

// ---- the package's relationships -------------------------------------------

struct Relationship {
    std::string id, type, target;
};

struct RelationshipState : Handlers {
    std::vector<Relationship> found;
};

void relationshipStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* s = static_cast<RelationshipState*>(static_cast<Handlers*>(data));
    if (localName(name) != "Relationship")
        return;
    const XML_Char* id = attribute(atts, "Id");
    const XML_Char* type = attribute(atts, "Type");
    const XML_Char* target = attribute(atts, "Target");
    if (id != nullptr && target != nullptr)
        s->found.push_back({id, type != nullptr ? type : "", target});
}
void noEnd(void*, const XML_Char*) {}
void noText(void*, const XML_Char*, int) {}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A relationship's target as a name in the archive: relative to the folder
// of the part that has the relationship, or from the root with a '/'.
std::string partName(const std::string& folder, const std::string& target) {
    std::string path = target[0] == '/' ? target.substr(1) : folder + target;
    // "xl/worksheets/../sharedStrings.xml": '..' taken back.
    std::vector<std::string> parts;
    std::size_t b = 0;
    while (b <= path.size()) {
        std::size_t e = path.find('/', b);
        if (e == std::string::npos)
            e = path.size();
        std::string part = path.substr(b, e - b);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        b = e + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(const std::string& part) {
    std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relationshipsOf(const std::string& part) {
    std::size_t slash = part.rfind('/');
    std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// ---- the workbook: its sheets ----------------------------------------------

struct SheetEntry {
    std::string name, id;
    bool hidden = false;
};

struct WorkbookState : Handlers {
    std::vector<SheetEntry> sheets;
};

void workbookStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* s = static_cast<WorkbookState*>(static_cast<Handlers*>(data));
    if (localName(name) != "sheet")
        return;
    const XML_Char* sheetName = attribute(atts, "name");
    const XML_Char* id = attribute(atts, "id", true);
    const XML_Char* state = attribute(atts, "state");
    if (sheetName != nullptr && id != nullptr)
        s->sheets.push_back(
            {sheetName, id, state != nullptr && std::strcmp(state, "visible") != 0});
}

// ---- the shared strings ----------------------------------------------------

// The workbook's texts, end to end in one string: a text of its own for
// each would cost some 32 bytes even when empty, so that millions of empty
// items in a small file would take hundreds of megabytes.
struct SharedStrings {
    std::string text;
    std::vector<std::uint32_t> ends; // where each item ends in text
    std::size_t size() const { return ends.size(); }
    std::string_view operator[](std::size_t i) const {
        std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(begin, ends[i] - begin);
    }
};

// A roster or results file of a school's thousands of students holds some
// hundred thousand texts, some megabytes of them.
constexpr std::size_t maxSharedStrings = std::size_t{1} << 20;
constexpr std::size_t maxSharedBytes = std::size_t{8} << 20;

// A text element of a string item (<t>, in runs <r><t> too) is taken; the
// phonetic guide of East Asian names (<rPh>) is not part of the text.
struct StringsState : Handlers {
    SharedStrings strings;
    std::size_t maxCell = 0;
    std::size_t itemStart = 0; // where the item being read starts in strings.text
    int inT = 0, inPhonetic = 0;
    bool inItem = false;
};

void stringsStart(void* data, const XML_Char* name, const XML_Char**) {
    auto* s = static_cast<StringsState*>(static_cast<Handlers*>(data));
    std::string_view n = localName(name);
    if (n == "si") {
        if (s->strings.size() == maxSharedStrings) {
            s->error = fill(_("the workbook holds more than {1} texts: this is no roster or "
                              "results file"),
                            {std::to_string(maxSharedStrings)});
            XML_StopParser(s->parser, XML_FALSE);
            return;
        }
        s->inItem = true;
        s->itemStart = s->strings.text.size();
        s->strings.ends.push_back(static_cast<std::uint32_t>(s->itemStart));
    } else if (n == "t") {
        ++s->inT;
    } else if (n == "rPh") {
        ++s->inPhonetic;
    }
}
void stringsEnd(void* data, const XML_Char* name) {
    auto* s = static_cast<StringsState*>(static_cast<Handlers*>(data));
    std::string_view n = localName(name);
    if (n == "si")
        s->inItem = false;
    else if (n == "t" && s->inT > 0)
        --s->inT;
    else if (n == "rPh" && s->inPhonetic > 0)
        --s->inPhonetic;
}
void stringsText(void* data, const XML_Char* text, int length) {
    auto* s = static_cast<StringsState*>(static_cast<Handlers*>(data));
    if (!s->inItem || s->inT == 0 || s->inPhonetic > 0)
        return;
    std::string& all = s->strings.text;
    if (all.size() - s->itemStart + static_cast<std::size_t>(length) > s->maxCell) {
        s->error = fill(_("a text of the workbook holds more than {1} KB"),
                        {std::to_string(s->maxCell >> 10)});
        XML_StopParser(s->parser, XML_FALSE);
        return;
    }
    if (all.size() + static_cast<std::size_t>(length) > maxSharedBytes) {
        s->error = fill(_("the workbook's texts hold more than {1} MB: this is no roster or "
                          "results file"),
                        {std::to_string(maxSharedBytes >> 20)});
        XML_StopParser(s->parser, XML_FALSE);
        return;
    }
    all.append(text, static_cast<std::size_t>(length));
    s->strings.ends.back() = static_cast<std::uint32_t>(all.size());
}

// ---- the sheet -------------------------------------------------------------

// The digits of a whole number written as a decimal ("12345", "12345.0",
// "1.2345E4", "-7"), as they are: a student number of 19 digits keeps them
// all, where a double holds some 16. "" for a number that is not whole, or
// of more digits than a student number has.
std::string wholeNumber(std::string_view value) {
    std::string sign;
    if (!value.empty() && (value[0] == '-' || value[0] == '+')) {
        if (value[0] == '-')
            sign = "-";
        value.remove_prefix(1);
    }
    std::string digits;
    long point = -1; // digits before the decimal point
    std::size_t i = 0;
    for (; i < value.size(); ++i) {
        char c = value[i];
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '.' && point < 0)
            point = static_cast<long>(digits.size());
        else
            break;
        if (digits.size() > 40)
            return "";
    }
    if (digits.empty())
        return "";
    if (point < 0)
        point = static_cast<long>(digits.size());
    if (i < value.size()) {
        if (value[i] != 'E' && value[i] != 'e')
            return "";
        long exponent = 0;
        std::size_t e = i + 1;
        if (e < value.size() && value[e] == '+')
            ++e;
        auto [p, ec] = std::from_chars(value.data() + e, value.data() + value.size(), exponent);
        if (ec != std::errc() || p != value.data() + value.size() || exponent > 40 ||
            exponent < -40)
            return "";
        point += exponent;
    }
    // A digit after the point other than 0 makes it a fraction.
    for (long k = std::max(point, 0L); k < static_cast<long>(digits.size()); ++k)
        if (digits[static_cast<std::size_t>(k)] != '0')
            return "";
    if (point > 40)
        return "";
    if (point < static_cast<long>(digits.size()))
        digits.resize(static_cast<std::size_t>(std::max(point, 0L)));
    else
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return "0";
    return sign + digits.substr(lead);
}

// The shortest text of a number as the workbook writes it ("123" for
// "123.0" or "1.23E2"), at most 15 significant digits as a spreadsheet shows
// them, a whole number as its digits. Read and written without the locale,
// which may use a decimal comma; a text that is no number as it is. False
// for NaN, an infinity or a number beyond a double's range.
bool numberText(const std::string& value, std::string& text) {
    if (std::string whole = wholeNumber(value); !whole.empty()) {
        text = whole;
        return true;
    }
    double d = 0;
    const char* end = value.data() + value.size();
    const char* begin = value.data() + (!value.empty() && value[0] == '+');
    auto [p, ec] = std::from_chars(begin, end, d, std::chars_format::general);
    text = value;
    if (p != end)
        return true; // no number at all: a text as the cell has it
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(d)))
        return false;
    if (ec != std::errc())
        return true;
    char out[64];
    auto r = std::to_chars(out, out + sizeof out, d, std::chars_format::general, 15);
    text = r.ec == std::errc() ? std::string(out, r.ptr) : value;
    return true;
}

// A roster or results file has some tens of columns; a cell far to the
// right would make every row that wide in memory.
constexpr long maxColumns = 1024;
// Cells held, empty ones between filled ones included.
constexpr std::size_t maxCells = std::size_t{1} << 22;
// What the cells held take in memory, each a string and its text: every
// cell may repeat one of the workbook's longest texts.
constexpr std::size_t maxHeldBytes = std::size_t{16} << 20;

// The spreadsheet's name of a column counted from 0: "A", "B", ... "AA".
std::string columnLetters(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// Rows of a sheet: <row r="N"> with cells <c r="B2" t="TYPE"> holding <v>
// (a number, an index into the shared strings, a formula's last value) or,
// for inline strings, <is> with text elements as a string item has them.
struct SheetState : Handlers {
    const SharedStrings* strings = nullptr;
    std::string sheetName;
    std::vector<TableRow>* rows = nullptr;
    std::vector<OddCell>* odd = nullptr;
    std::size_t maxRows = 0, maxCell = 0;
    bool stopped = false;
    std::size_t rowNumber = 0;
    TableRow row;
    bool inRow = false, inCell = false, inValue = false, inInline = false;
    bool inFormula = false, formula = false, valued = false; // <f>, and a <v> seen
    int inT = 0, inPhonetic = 0;
    long column = -1;
    std::size_t cells = 0;               // held in the rows so far
    std::size_t held = 0;                // the bytes they take
    std::vector<unsigned char> rowKinds; // the row's cells: 0 a value, else 1 + CellKind
    std::string type, value, formulaText;
};

// A shared text's index as the message shows it: at most 20 characters of
// ASCII, '?' for any other byte.
std::string shownIndex(std::string_view value) {
    std::string shown;
    for (char c : value.substr(0, 20))
        shown += c > ' ' && c < 127 ? c : '?';
    return value.size() > 20 ? shown + "…" : shown;
}

bool stopSheet(SheetState& s, std::string why) {
    s.error = std::move(why);
    XML_StopParser(s.parser, XML_FALSE);
    return false;
}

// The text of a cell, and whether it holds no value to take (kind). False
// when the workbook is broken: a shared text that is not there.
bool cellValue(SheetState& s, std::string& text, bool& odd, CellKind& kind) {
    odd = false;
    // Saved by a program that writes formulas but does not compute them:
    // the value is not in the file, or is an empty <v/>. Only a formula of
    // text ("str") computes an empty value.
    if (s.formula && (!s.valued || (s.value.empty() && s.type != "str"))) {
        std::string f = s.formulaText;
        f.erase(0, f.find_first_not_of(' '));
        text = "=" + f;
        odd = true;
        kind = CellKind::formula;
        return true;
    }
    if (s.type == "s") {
        if (s.value.empty())
            return true;
        std::size_t index = 0;
        auto [p, ec] = std::from_chars(s.value.data(), s.value.data() + s.value.size(), index);
        if (ec != std::errc() || p != s.value.data() + s.value.size() || index >= s.strings->size())
            return stopSheet(
                s, fill(_("sheet \"{1}\", cell {2} refers to text {3} of the workbook, which "
                          "has {4}: the workbook is broken"),
                        {s.sheetName,
                         columnLetters(static_cast<std::size_t>(std::max(s.column, 0L))) +
                             std::to_string(s.rowNumber),
                         shownIndex(s.value), std::to_string(s.strings->size())}));
        text = (*s.strings)[index];
    } else if (s.type == "inlineStr" || s.type == "str" || s.type == "d") {
        text = s.value;
    } else if (s.type == "e") {
        text = s.value;
        odd = !text.empty();
        kind = CellKind::error;
    } else if (s.type == "b") {
        text = s.value == "1" ? "TRUE" : s.value == "0" ? "FALSE" : s.value;
        odd = !text.empty();
        kind = CellKind::truth;
    } else if (!s.value.empty() && !numberText(s.value, text)) {
        odd = true;
        kind = CellKind::notANumber;
    }
    return true;
}

void storeCell(SheetState& s) {
    std::string text;
    bool odd = false;
    CellKind kind = CellKind::formula;
    if (!cellValue(s, text, odd, kind))
        return;
    if (text.empty() || s.column < 0)
        return;
    if (s.column >= maxColumns) {
        s.error = fill(_("row {1} of the sheet has a cell beyond column {2}: this is no roster "
                         "or results file"),
                       {std::to_string(s.rowNumber), std::to_string(maxColumns)});
        XML_StopParser(s.parser, XML_FALSE);
        return;
    }
    auto at = static_cast<std::size_t>(s.column);
    if (s.row.cells.size() <= at) {
        std::size_t capacity = s.row.cells.capacity();
        s.cells += at + 1 - s.row.cells.size();
        if (s.cells > maxCells) {
            s.error = fill(_("the sheet holds more than {1} cells: this is no roster or results "
                             "file"),
                           {std::to_string(maxCells)});
            XML_StopParser(s.parser, XML_FALSE);
            return;
        }
        s.row.cells.resize(at + 1);
        s.held += (s.row.cells.capacity() - capacity) * sizeof(std::string);
    }
    // A text longer than a string holds in itself takes its own block.
    s.held += text.size() >= sizeof(std::string) ? text.size() + 1 : 0;
    if (s.held > maxHeldBytes) {
        stopSheet(s, fill(_("the sheet's cells take more than {1} MB: this is no roster or "
                            "results file"),
                          {std::to_string(maxHeldBytes >> 20)}));
        return;
    }
    // A cell given twice is the last one given.
    if (s.rowKinds.size() <= at)
        s.rowKinds.resize(at + 1);
    s.rowKinds[at] = odd ? static_cast<unsigned char>(1 + static_cast<unsigned char>(kind)) : 0;
    s.row.cells[at] = std::move(text);
}

void sheetStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* s = static_cast<SheetState*>(static_cast<Handlers*>(data));
    std::string_view n = localName(name);
    if (n == "row") {
        const XML_Char* r = attribute(atts, "r");
        std::size_t number = 0;
        if (r != nullptr) {
            std::string_view rv(r);
            std::from_chars(rv.data(), rv.data() + rv.size(), number);
        }
        s->rowNumber = number > s->rowNumber ? number : s->rowNumber + 1;
        s->row = TableRow{{}, s->rowNumber};
        s->rowKinds.clear();
        s->inRow = true;
        s->column = -1;
    } else if (n == "c" && s->inRow) {
        const XML_Char* r = attribute(atts, "r");
        long col = r != nullptr ? spreadsheetColumnOf(r) : -1;
        s->column = col >= 0 ? col : s->column + 1;
        const XML_Char* t = attribute(atts, "t");
        s->type = t != nullptr ? t : "n";
        s->value.clear();
        s->formulaText.clear();
        s->formula = s->valued = false;
        s->inCell = true;
    } else if (s->inCell && n == "v") {
        s->inValue = true;
        s->valued = true;
    } else if (s->inCell && n == "f") {
        s->inFormula = true;
        s->formula = true;
    } else if (s->inCell && n == "is") {
        s->inInline = true;
    } else if (s->inInline && n == "t") {
        ++s->inT;
    } else if (s->inInline && n == "rPh") {
        ++s->inPhonetic;
    }
}

void sheetEnd(void* data, const XML_Char* name) {
    auto* s = static_cast<SheetState*>(static_cast<Handlers*>(data));
    std::string_view n = localName(name);
    if (n == "v") {
        s->inValue = false;
    } else if (n == "f") {
        s->inFormula = false;
    } else if (n == "t" && s->inT > 0) {
        --s->inT;
    } else if (n == "rPh" && s->inPhonetic > 0) {
        --s->inPhonetic;
    } else if (n == "is") {
        s->inInline = false;
    } else if (n == "c" && s->inCell) {
        s->inCell = false;
        storeCell(*s);
    } else if (n == "row" && s->inRow) {
        s->inRow = false;
        bool any = false;
        for (const std::string& c : s->row.cells)
            any = any || !c.empty();
        if (!any)
            return;
        if (s->maxRows != 0 && s->rows->size() == s->maxRows) {
            s->stopped = true;
            s->done = true;
            XML_StopParser(s->parser, XML_FALSE);
            return;
        }
        // The row, and room for as many more as the rows have grown by.
        s->held += 2 * sizeof(TableRow);
        if (s->held > maxHeldBytes) {
            stopSheet(*s, fill(_("the sheet's cells take more than {1} MB: this is no roster "
                                 "or results file"),
                               {std::to_string(maxHeldBytes >> 20)}));
            return;
        }
        s->rows->push_back(std::move(s->row));
        for (std::size_t i = 0; i < s->rowKinds.size(); ++i)
            if (s->rowKinds[i] != 0)
                s->odd->push_back({s->rowNumber, i, static_cast<CellKind>(s->rowKinds[i] - 1)});
    }
}

void sheetText(void* data, const XML_Char* text, int length) {
    auto* s = static_cast<SheetState*>(static_cast<Handlers*>(data));
    if (s->inCell && s->inFormula) {
        // Only for the message that names the cell.
        if (s->formulaText.size() < 200)
            s->formulaText.append(text, std::min<std::size_t>(static_cast<std::size_t>(length),
                                                              200 - s->formulaText.size()));
        return;
    }
    bool wanted = s->inValue || (s->inInline && s->inT > 0 && s->inPhonetic == 0);
    if (!s->inCell || !wanted)
        return;
    if (s->value.size() + static_cast<std::size_t>(length) > s->maxCell) {
        s->error = fill(_("row {1} of the sheet holds a cell of more than {2} KB"),
                        {std::to_string(s->rowNumber), std::to_string(s->maxCell >> 10)});
        XML_StopParser(s->parser, XML_FALSE);
        return;
    }
    s->value.append(text, static_cast<std::size_t>(length));
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (charset::lowerAscii(a[i]) != charset::lowerAscii(b[i]))
            return false;
    return true;
}

// What a ZIP that is no workbook holds, for the message: an OpenDocument
// file names its kind in its first part.
std::string otherArchive(zip_t* zip) {
    std::string type = zipMimetype(zip);
    if (type.find("opendocument.spreadsheet") != std::string::npos)
        return _("an OpenDocument spreadsheet (.ods)");
    if (type.find("opendocument") != std::string::npos)
        return _("an OpenDocument file");
    return _("a ZIP archive that holds no workbook");
}

// The workbook part, as the package's relationships name it; "" (with the
// error in out) for a ZIP archive that holds no workbook.
std::string findWorkbookPart(PartReader& reader, zip_t* zip, XlsxSheet& out) {
    RelationshipState root;
    parsePart(reader, "_rels/.rels", root, relationshipStart, noEnd, noText);
    std::string workbookPart;
    for (const Relationship& r : root.found)
        if (endsWith(r.type, "/officeDocument"))
            workbookPart = partName("", r.target);
    if (workbookPart.empty() || zip_name_locate(zip, workbookPart.c_str(), 0) < 0) {
        if (zip_name_locate(zip, "xl/workbook.xml", 0) < 0) {
            out.noWorkbook = true;
            out.error = otherArchive(zip);
            return "";
        }
        workbookPart = "xl/workbook.xml";
    }
    return workbookPart;
}

// The sheet asked for by its name (exactly, else with letters of either
// case), or without a name the first visible one; nullptr (with the error
// in out) where the workbook has no such sheet.
const SheetEntry* chooseSheet(const WorkbookState& book, const std::string& sheet, XlsxSheet& out) {
    const SheetEntry* chosen = nullptr;
    if (sheet.empty()) {
        for (const SheetEntry& e : book.sheets)
            if (chosen == nullptr && !e.hidden)
                chosen = &e;
        return chosen != nullptr ? chosen : &book.sheets.front();
    }
    for (const SheetEntry& e : book.sheets)
        if (chosen == nullptr && e.name == sheet)
            chosen = &e;
    for (const SheetEntry& e : book.sheets)
        if (chosen == nullptr && sameLetters(e.name, sheet))
            chosen = &e;
    if (chosen == nullptr)
        out.error = noSuchSheet(sheet, out.sheets);
    return chosen;
}

// The rows of the sheet's part, with the texts of the shared strings part
// (where the workbook has one) in their cells; the error, or "".
std::string readSheetRows(PartReader& reader, const std::string& sheetPart,
                          const std::string& stringsPart, std::size_t maxRows,
                          std::size_t maxCellBytes, XlsxSheet& out) {
    StringsState strings;
    strings.maxCell = maxCellBytes;
    if (!stringsPart.empty()) {
        std::string why =
            parsePart(reader, stringsPart, strings, stringsStart, stringsEnd, stringsText);
        if (!why.empty())
            return why;
    }
    SheetState rows;
    rows.strings = &strings.strings;
    rows.sheetName = out.name;
    rows.odd = &out.odd;
    rows.rows = &out.rows;
    rows.maxRows = maxRows;
    rows.maxCell = maxCellBytes;
    std::string why = parsePart(reader, sheetPart, rows, sheetStart, sheetEnd, sheetText);
    if (!why.empty()) {
        out.rows.clear();
        out.odd.clear();
        return why;
    }
    out.stopped = rows.stopped;
    return "";
}

} // namespace

bool xlsxReaderLinked() {
    return true;
}

XlsxSheet readXlsx(std::string_view bytes, const std::string& sheet, std::size_t maxRows,
                   std::size_t maxPartBytes, std::size_t maxCellBytes) {
    XlsxSheet out;
    ZipArchive archive;
    if (std::string why = openZip(bytes, archive); !why.empty()) {
        out.error =
            fill(_("the file starts as a ZIP archive but cannot be opened as one: {1}"), {why});
        return out;
    }
    PartReader reader{archive.zip, maxPartBytes};

    std::string workbookPart = findWorkbookPart(reader, archive.zip, out);
    if (workbookPart.empty())
        return out;
    WorkbookState book;
    std::string why = parsePart(reader, workbookPart, book, workbookStart, noEnd, noText);
    if (!why.empty()) {
        out.error = why;
        return out;
    }
    RelationshipState links;
    parsePart(reader, relationshipsOf(workbookPart), links, relationshipStart, noEnd, noText);
    for (const SheetEntry& e : book.sheets)
        out.sheets.push_back(e.name);
    if (book.sheets.empty()) {
        out.error = _("the workbook has no sheet");
        return out;
    }
    const SheetEntry* chosen = chooseSheet(book, sheet, out);
    if (chosen == nullptr)
        return out;
    out.name = chosen->name;

    std::string folder = folderOf(workbookPart);
    std::string sheetPart, stringsPart;
    for (const Relationship& r : links.found) {
        if (r.id == chosen->id)
            sheetPart = partName(folder, r.target);
        if (endsWith(r.type, "/sharedStrings"))
            stringsPart = partName(folder, r.target);
    }
    if (sheetPart.empty()) {
        out.error = fill(_("the workbook does not say where its sheet \"{1}\" is"), {out.name});
        return out;
    }
    out.error = readSheetRows(reader, sheetPart, stringsPart, maxRows, maxCellBytes, out);
    return out;
}
