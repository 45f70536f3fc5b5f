/*
 * Recognises an exported sheet by its head cells and writes single CSV fields that a spreadsheet
 * will read as text.
 */
#include "tools/list/class/export_sheet.h"

bool isOwnExport(const Table& t) {
    using namespace exportSheet;
    // The row count is tested first: the later tests index rows up to headRow, and && stops before
    // them when the sheet is shorter.
    return t.rows.size() >= firstStudentRow &&
           cellOf(t.rows[titleRow], labelColumn) == titleHead &&
           cellOf(t.rows[weightRow], labelColumn) == weightHead &&
           cellOf(t.rows[dateRow], labelColumn) == dateHead &&
           cellOf(t.rows[headRow], labelColumn) == numberHead &&
           cellOf(t.rows[headRow], nameColumn) == nameHead;
}

std::string csvField(std::string_view value, char separator) {
    bool formula = !value.empty() &&
                   (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@');
    const char specials[] = {'"', '\r', '\n', separator};
    bool quote = value.find_first_of(std::string_view(specials, sizeof specials)) !=
                     std::string_view::npos ||
                 (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    std::string out;
    if (quote)
        out += '"';
    // The apostrophe goes inside the quotes: with ';' as separator, =1;2 becomes "'=1;2".
    if (formula)
        out += '\'';
    for (char c : value) {
        if (quote && c == '"')
            out += '"';
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}
