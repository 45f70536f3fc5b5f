// The workbook units' functions in the executables linked without their
// libraries (the small kwanto-list and kwanto-list-pdf). The command line
// hands such commands off before they start (needsFullCommand); a call that
// still arrives here runs the same command line in kwanto-list-full instead,
// so that no executable does such work half. Every function of a workbook
// unit that the CMake list KWANTO_LIST_WORKBOOK_SOURCES names has its
// stand-in here; the PDF's are in pdf_stubs.cpp.

#include <cstdlib>

#include "tools/list/export/export_xlsx.h"
#include "tools/list/export/results_xlsx.h"
#include "tools/list/hand_off.h"
#include "tools/list/overview/overview_xlsx.h"
#include "tools/list/tables/ods_reader.h"
#include "tools/list/tables/xlsx_reader.h"

namespace {

[[noreturn]] void workbookCommandOnly() {
    handOffTo(CommandPart::workbook);
    std::exit(1);
}

} // namespace

std::string writeXlsx(const ClassSheet&, const std::string&) {
    workbookCommandOnly();
}

XlsxSheet readXlsx(std::string_view, const std::string&, std::size_t, std::size_t, std::size_t) {
    workbookCommandOnly();
}

std::string writeResultsXlsx(const std::vector<ResultsRow>&, const std::string&) {
    workbookCommandOnly();
}

XlsxSheet readOds(std::string_view, const std::string&, std::size_t, std::size_t, std::size_t) {
    workbookCommandOnly();
}

bool xlsxReaderLinked() {
    return false;
}

std::string writeOverviewXlsx(const Overview&, const std::string&) {
    workbookCommandOnly();
}
