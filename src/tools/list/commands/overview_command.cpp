#include "tools/list/commands/overview_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/platform_settings.h"
#include "i18n/messages.h"
#include "tools/list/commands/list_commands.h"
#include "tools/list/commands/print_date.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/lists/output_file.h"
#include "tools/list/overview/overview.h"
#include "tools/list/overview/overview_outputs.h"
#include "tools/list/overview/overview_xlsx.h"
#include "tools/list/report/overview_pdf.h"
#include "tools/list/text/messages.h"

namespace {

// The norm of the settings files, each rule that the command line gives
// taken from there instead (the options were checked when they were read).
Norm commandNorm(const ListCommand& c) {
    Norm norm;
    normFromSettings(norm);
    unsigned points = 0;
    if (!c.normMaxShortfall.empty() && parseShortfallPoints(c.normMaxShortfall, points))
        norm.maxShortfall = static_cast<int>(points);
    if (!c.normCoreMaxShortfall.empty() && parseShortfallPoints(c.normCoreMaxShortfall, points))
        norm.coreMaxShortfall = static_cast<int>(points);
    int hundredths = 0;
    if (!c.normMinAverage.empty() && parseAverageLimit(c.normMinAverage, hundredths))
        norm.minAverage = hundredths;
    if (!c.normCore.empty())
        norm.core = coreCodes(c.normCore);
    return norm;
}

std::vector<OverviewPeriod> commandPeriods(const ListCommand& c) {
    std::vector<OverviewPeriod> periods;
    if (c.periodNames.empty()) {
        periods.push_back({"", c.args, 1});
        return periods;
    }
    for (std::size_t p = 0; p < c.periodNames.size(); ++p)
        periods.push_back({c.periodNames[p],
                           {c.periodFolders[p]},
                           c.periodWeights.empty() ? 1u : c.periodWeights[p]});
    return periods;
}

// The folders whose lists the overview reads: a folder given, or a list's.
std::vector<std::string> listFolders(const std::vector<OverviewPeriod>& periods) {
    std::vector<std::string> dirs;
    for (const OverviewPeriod& p : periods)
        for (const std::string& path : p.paths) {
            struct stat st;
            bool dir = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            dirs.push_back(dir ? path : placeOf(path).dir);
        }
    return dirs;
}

// Whether the output may be written beside every list read; if not, told.
bool outputAllowed(const std::string& output, const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs)
        if (std::string refusal = outputRefusal(output, dir); !refusal.empty()) {
            tell(fill(_("{1}: an overview never goes over {2}; nothing is written"),
                      {output, _(refusal.c_str())}));
            return false;
        }
    return true;
}

// The workbook's bytes: libxlsxwriter writes a named file, a hidden one in
// the output's folder, read back and removed (also on a stop signal).
std::string workbookBytes(const Overview& overview, const std::string& output, std::string& bytes) {
    OutputTemp temp(output);
    if (!temp.made())
        return std::strerror(temp.error());
    std::string why = writeOverviewXlsx(overview, temp.path());
    if (why.empty())
        readWhole(temp.path(), bytes, why);
    return why;
}

} // namespace

int runOverview(const ListCommand& c) {
    Norm norm = commandNorm(c);
    if (std::string problem = normProblem(norm); !problem.empty()) {
        tell(problem);
        return 2;
    }
    std::vector<OverviewPeriod> periods = commandPeriods(c);
    std::vector<std::string> dirs = listFolders(periods);
    const bool toFile = !c.output.empty();
    if (toFile && !outputAllowed(c.output, dirs))
        return 1;

    Overview overview;
    bool whole = readOverview(periods, norm, overview);
    if (overview.classes.empty()) {
        tell(_("no list to show: nothing is written"));
        return 1;
    }
    if (!toFile) {
        if (!writeAll(1, overviewTable(overview, terminalTableStyle()))) {
            tell(fill(_("standard output: {1}"), {std::strerror(errno)}));
            return 2;
        }
        return whole ? 0 : 1;
    }
    std::string bytes, why;
    if (c.format == "csv")
        bytes = overviewCsv(overview);
    else if (c.format == "xlsx")
        why = workbookBytes(overview, c.output, bytes);
    else
        why = overviewPdf(overview, printDate(), bytes);
    if (!why.empty()) {
        tell(fill(_("{1}: {2}"), {c.output, why}));
        return 2;
    }
    // Asked again before the write: the output may have become a link
    // meanwhile, as the export asks.
    if (!outputAllowed(c.output, dirs))
        return 1;
    if (std::string failed = writeOutputFile(c.output, bytes); !failed.empty()) {
        tell(c.output + ": " + failed);
        return 2;
    }
    return whole ? 0 : 1;
}
