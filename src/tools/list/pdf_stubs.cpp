// The PDF unit's function in the executables linked without cairo and pango
// (the small kwanto-list and kwanto-list-full): a call that arrives here, past
// the command line's hand-off, runs the same command line in kwanto-list-pdf
// instead. Every function of a unit that the CMake list KWANTO_LIST_PDF_SOURCES
// names has its stand-in here.

#include <cstdlib>

#include "tools/list/hand_off.h"
#include "tools/list/report/overview_pdf.h"
#include "tools/list/report/report_pdf.h"

std::string reportPdf(const ClassSheet&, const ReportOptions&, std::string&) {
    handOffTo(CommandPart::pdf);
    std::exit(1);
}

std::string overviewPdf(const Overview&, const std::string&, std::string&) {
    handOffTo(CommandPart::pdf);
    std::exit(1);
}
