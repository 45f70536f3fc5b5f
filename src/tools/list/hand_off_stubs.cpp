// The heavy units' functions in the small kwanto-list, which is linked
// without their libraries. The command line hands such commands off before
// they start (needsFullCommand); a call that still arrives here runs the same
// command line in the full executable instead, so that the small one never
// does such work half. Every function of a unit that the CMake list
// KWANTO_LIST_HEAVY_SOURCES names has its stand-in here.

#include <cstdlib>

#include "tools/list/export/export_xlsx.h"
#include "tools/list/export/results_xlsx.h"
#include "tools/list/hand_off.h"
#include "tools/list/report/report_pdf.h"
#include "tools/list/tables/ods_reader.h"
#include "tools/list/tables/xlsx_reader.h"

namespace {

[[noreturn]] void fullCommandOnly() {
    handOff();
    std::exit(1);
}

} // namespace

bool isFullCommand() {
    return false;
}

std::string writeXlsx(const ClassSheet&, const std::string&) {
    fullCommandOnly();
}

XlsxSheet readXlsx(std::string_view, const std::string&, std::size_t, std::size_t, std::size_t) {
    fullCommandOnly();
}

std::string writeResultsXlsx(const std::vector<ResultsRow>&, const std::string&) {
    fullCommandOnly();
}

XlsxSheet readOds(std::string_view, const std::string&, std::size_t, std::size_t, std::size_t) {
    fullCommandOnly();
}

bool xlsxReaderLinked() {
    return false;
}

std::string reportPdf(const ClassSheet&, const ReportOptions&, std::string&) {
    fullCommandOnly();
}
