#include "tools/list/class/export_sheet.h"

bool isOwnExport(const Table& t) {
    using namespace exportSheet;
    return t.rows.size() >= firstStudentRow &&
           cellOf(t.rows[titleRow], labelColumn) == titleHead &&
           cellOf(t.rows[weightRow], labelColumn) == weightHead &&
           cellOf(t.rows[dateRow], labelColumn) == dateHead &&
           cellOf(t.rows[headRow], labelColumn) == numberHead &&
           cellOf(t.rows[headRow], nameColumn) == nameHead;
}
