// Fuzz target for the table reader and the roster on top of it: each input
// is read as a roster file is (CSV, text, a workbook, an .ods spreadsheet), and
// what comes out must hold what the reader promises: cells of valid UTF-8
// without control or bidi characters, rows in line order, no more rows than
// asked; the roster's students named, and every name shortened to what a
// list holds.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/charset.h"
#include "tools/list/roster/roster.h"
#include "tools/list/tables/table_file.h"

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool hasControl(const std::string& cell) {
    bool removed = false;
    return cleanCell(cell, removed) != cell || removed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    TableOptions options;
    options.maxRows = size % 7 == 0 ? 3 : 0;
    Table table = readTableBytes(bytes, "roster.csv", options);
    if (!table.error.empty()) {
        check(table.rows.empty() || table.kind == "XLSX" || table.kind == "ODS");
        return 0;
    }
    std::size_t line = 0;
    for (const TableRow& r : table.rows) {
        check(r.line >= line);
        line = r.line;
        for (const std::string& cell : r.cells) {
            check(charset::isUtf8(cell));
            check(!hasControl(cell));
        }
    }
    check(options.maxRows == 0 || table.rows.size() <= options.maxRows);

    RosterOptions roster;
    roster.classCode = "3B";
    roster.maxStudents = 40;
    Roster r = readRoster(table, roster);
    check(r.students.size() <= 40);
    for (const RosterStudent& s : r.students) {
        check(!s.name.empty());
        std::string shortened = shortenedName(s.parts, 20);
        check(charset::charCount(shortened) <= 20);
        check(charset::isUtf8(shortened));
    }
    return 0;
}
