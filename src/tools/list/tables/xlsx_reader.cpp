#include "tools/list/tables/xlsx_reader.h"

#include <charconv>
#include <cstring>
#include <expat.h>
#include <zip.h>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/tables/table_file.h"

namespace {

// The local part of an element or attribute name as expat gives it with
// namespaces on ("URI|local"): OOXML files differ in their prefixes and in
// the namespace of their version (transitional or strict), never in these.
std::string_view localName(const XML_Char* name) {
    std::string_view n(name);
    std::size_t bar = n.rfind('|');
    return bar == std::string_view::npos ? n : n.substr(bar + 1);
}

bool namespaced(const XML_Char* name) { return std::strchr(name, '|') != nullptr; }

// An attribute by local name; with `relationship`, only one in a namespace
// (r:id), else only one without (name, state).
const XML_Char* attribute(const XML_Char** atts, std::string_view local,
                          bool relationship = false) {
    for (std::size_t i = 0; atts[i] != nullptr; i += 2)
        if (localName(atts[i]) == local && namespaced(atts[i]) == relationship)
            return atts[i + 1];
    return nullptr;
}

struct Archive {
    zip_t* zip = nullptr;
    zip_source_t* source = nullptr;
    ~Archive() {
        if (zip != nullptr)
            zip_discard(zip);
        else if (source != nullptr)
            zip_source_free(source);
    }
};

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
};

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
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, text);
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
        s->sheets.push_back({sheetName, id,
                             state != nullptr && std::strcmp(state, "visible") != 0});
}

// ---- the shared strings ----------------------------------------------------

// A text element of a string item (<t>, in runs <r><t> too) is taken; the
// phonetic guide of East Asian names (<rPh>) is not part of the text.
struct StringsState : Handlers {
    std::vector<std::string> strings;
    std::size_t maxCell = 0;
    std::size_t total = 0;
    int inT = 0, inPhonetic = 0;
    bool inItem = false;
};

void stringsStart(void* data, const XML_Char* name, const XML_Char**) {
    auto* s = static_cast<StringsState*>(static_cast<Handlers*>(data));
    std::string_view n = localName(name);
    if (n == "si") {
        s->inItem = true;
        s->strings.emplace_back();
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
    std::string& item = s->strings.back();
    if (item.size() + static_cast<std::size_t>(length) > s->maxCell) {
        s->error = fill(_("a text of the workbook holds more than {1} KB"),
                        {std::to_string(s->maxCell >> 10)});
        XML_StopParser(s->parser, XML_FALSE);
        return;
    }
    item.append(text, static_cast<std::size_t>(length));
}

// ---- the sheet -------------------------------------------------------------

// The shortest text of a number as the workbook writes it ("123" for
// "123.0" or "1.23E2"), at most 15 significant digits as a spreadsheet shows
// them. Read and written without the locale, which may use a decimal comma.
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

// A roster or results file has some tens of columns; a cell far to the
// right would make every row that wide in memory.
constexpr long maxColumns = 1024;
// Cells held, empty ones between filled ones included.
constexpr std::size_t maxCells = std::size_t{1} << 22;

// Rows of a sheet: <row r="N"> with cells <c r="B2" t="TYPE"> holding <v>
// (a number, an index into the shared strings, a formula's last value) or,
// for inline strings, <is> with text elements as a string item has them.
struct SheetState : Handlers {
    const std::vector<std::string>* strings = nullptr;
    std::vector<XlsxRow>* rows = nullptr;
    std::size_t maxRows = 0, maxCell = 0;
    bool stopped = false;
    std::size_t rowNumber = 0;
    XlsxRow row;
    bool inRow = false, inCell = false, inValue = false, inInline = false;
    int inT = 0, inPhonetic = 0;
    long column = -1;
    std::size_t cells = 0; // held in the rows so far
    std::string type, value;
};

void storeCell(SheetState& s) {
    std::string text;
    if (s.type == "s") {
        std::size_t index = 0;
        auto [p, ec] = std::from_chars(s.value.data(), s.value.data() + s.value.size(), index);
        if (ec == std::errc() && p == s.value.data() + s.value.size() &&
            index < s.strings->size())
            text = (*s.strings)[index];
    } else if (s.type == "inlineStr" || s.type == "str" || s.type == "e") {
        text = s.value;
    } else if (s.type == "b") {
        text = s.value == "1" ? "TRUE" : s.value == "0" ? "FALSE" : s.value;
    } else {
        text = numberText(s.value);
    }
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
        s.cells += at + 1 - s.row.cells.size();
        if (s.cells > maxCells) {
            s.error = fill(_("the sheet holds more than {1} cells: this is no roster or results "
                             "file"),
                           {std::to_string(maxCells)});
            XML_StopParser(s.parser, XML_FALSE);
            return;
        }
        s.row.cells.resize(at + 1);
    }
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
        s->row = XlsxRow{{}, s->rowNumber};
        s->inRow = true;
        s->column = -1;
    } else if (n == "c" && s->inRow) {
        const XML_Char* r = attribute(atts, "r");
        long col = r != nullptr ? spreadsheetColumnOf(r) : -1;
        s->column = col >= 0 ? col : s->column + 1;
        const XML_Char* t = attribute(atts, "t");
        s->type = t != nullptr ? t : "n";
        s->value.clear();
        s->inCell = true;
    } else if (s->inCell && n == "v") {
        s->inValue = true;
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
        s->rows->push_back(std::move(s->row));
    }
}

void sheetText(void* data, const XML_Char* text, int length) {
    auto* s = static_cast<SheetState*>(static_cast<Handlers*>(data));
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
    zip_int64_t index = zip_name_locate(zip, "mimetype", 0);
    if (index >= 0) {
        if (zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0)) {
            char buffer[128] = {};
            zip_int64_t n = zip_fread(f, buffer, sizeof buffer - 1);
            zip_fclose(f);
            std::string type(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            if (type.find("opendocument.spreadsheet") != std::string::npos)
                return _("an OpenDocument spreadsheet (.ods)");
            if (type.find("opendocument") != std::string::npos)
                return _("an OpenDocument file");
        }
    }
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
    if (chosen == nullptr) {
        std::string names;
        for (const SheetEntry& e : book.sheets)
            names += (names.empty() ? "\"" : ", \"") + e.name + "\"";
        out.error = fill(_("the workbook has no sheet \"{1}\" (its sheets: {2})"), {sheet, names});
    }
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
    rows.rows = &out.rows;
    rows.maxRows = maxRows;
    rows.maxCell = maxCellBytes;
    std::string why = parsePart(reader, sheetPart, rows, sheetStart, sheetEnd, sheetText);
    if (!why.empty()) {
        out.rows.clear();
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
    Archive archive;
    zip_error_t zerr;
    zip_error_init(&zerr);
    archive.source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (archive.source != nullptr)
        archive.zip = zip_open_from_source(archive.source, ZIP_RDONLY, &zerr);
    if (archive.zip == nullptr) {
        out.error = fill(_("the file starts as a ZIP archive but cannot be opened as one: {1}"),
                         {zip_error_strerror(&zerr)});
        zip_error_fini(&zerr);
        return out;
    }
    zip_error_fini(&zerr);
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
