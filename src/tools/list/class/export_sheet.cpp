#include "tools/list/class/export_sheet.h"

std::string spreadsheetColumnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

bool isOwnExport(const Table& t) {
    using namespace exportSheet;
    return t.rows.size() >= firstStudentRow &&
           cellOf(t.rows[titleRow], labelColumn) == titleHead &&
           cellOf(t.rows[weightRow], labelColumn) == weightHead &&
           cellOf(t.rows[dateRow], labelColumn) == dateHead &&
           cellOf(t.rows[headRow], labelColumn) == numberHead &&
           cellOf(t.rows[headRow], nameColumn) == nameHead;
}
