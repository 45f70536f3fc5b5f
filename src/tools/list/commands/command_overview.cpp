// kwanto-list overview: its help, its options and the check of its
// arguments, which also settles the output's format; the work is
// runOverview (overview_command.h).

#include "tools/list/command_table.h"

#include <string>
#include <string_view>

#include "files/platform_settings.h"
#include "i18n/messages.h"
#include "tools/list/commands/overview_command.h"

namespace {

// Gathers the lists, the periods and the promotion norm for an overview and settles its output
// format before runOverview starts. The setters check each option as it is read; the period names
// and folders go into two vectors that belong together by index, with the weights in a third.
// checkOverview then tests what only the whole command line can show, such as the number of
// weights against the number of periods, and sets c.format from the output name. The two needs
// functions read c.format, so they count on that check having run.
constexpr const char* overviewHelp =
    N_("Usage: kwanto-list overview [OPTION]... PATH...\n"
       "  or:  kwanto-list overview [OPTION]... --period NAME=FOLDER...\n"
       "Show every subject of a class side by side, for its mentor: per class (the\n"
       "lists' KLAS) a row per student and a column per subject with the average\n"
       "(two decimals) and the whole grade exactly as kwanto and 'show' compute\n"
       "them (x for a student without an average, empty without grades), then the\n"
       "whole grades below 6, the shortfall points (6 - grade for each), the mean\n"
       "of the subject averages and the verdict of the promotion norm. A PATH is a\n"
       "list or a folder of lists (its own, not those of folders inside it).\n"
       "Students are matched across the lists by their labels where the lists come\n"
       "from one roster, else by name as the import matches them. The lists are\n"
       "only read: one open in kwanto is read as it was last saved, one that cannot\n"
       "be read is told and left out.\n"
       "\n"
       "  -o, --output FILE     write FILE: .xlsx a sheet per class, .pdf a landscape\n"
       "                        A4 page (or more) per class, .csv a block per class\n"
       "                        (default: a table per class on the terminal)\n"
       "  --period NAME=FOLDER  a period of the year and the folder of its lists,\n"
       "                        once per period in their order; a column per period\n"
       "                        and subject, and the year grade: the weighted mean of\n"
       "                        the period averages the student has\n"
       "  --period-weights W,W  the periods' weights, whole numbers (default: 1 each)\n"
       "  --norm-max-shortfall N       the most shortfall points allowed\n"
       "  --norm-min-average GRADE     the lowest mean allowed (6 or 5,5)\n"
       "  --norm-core 'NE EN WI'       the core subjects' codes\n"
       "  --norm-core-max-shortfall N  the most shortfall points in the core\n"
       "                               subjects\n"
       "  --check-config        only check the settings (kwanto.conf) and exit\n"
       "  --help                show this help and exit\n"
       "\n"
       "The norm's rules may also come from kwanto.conf (norm_max_shortfall,\n"
       "norm_min_average, norm_core, norm_core_max_shortfall); an option wins over\n"
       "the file. Without a norm there is no verdict. The subjects' heads are their\n"
       "names (NE Nederlands ...), extended by subject_names in kwanto.conf. The\n"
       "output is never a grade list, its .BAK or the printer settings file.\n"
       "\n"
       "Exit status: 0 when the overview is shown or written, 1 when a list was left\n"
       "out (after the overview of the others) or the output is refused, 2 for a\n"
       "wrong command line or an output that cannot be written.\n");

// Called once per --period, adding one period each time; the order on the command line is the
// order in which the periods are kept.
std::string setPeriod(ListCommand& c, const std::string& value) {
    // Split at the first '=', so a folder may hold one itself: "P1=/lists/a=b" gives the name P1
    // and the folder /lists/a=b.
    std::size_t eq = value.find('=');
    std::string name = value.substr(0, eq == std::string::npos ? 0 : eq);
    // Without '=' the name is empty as well, as substr got length 0. The last test refuses "P1=",
    // where nothing follows the sign.
    if (eq == std::string::npos || name.empty() || eq + 1 == value.size())
        return fill(_("--period needs NAME=FOLDER, not {1}"), {quoted(value)});
    if (!isValidCode(name, 12))
        return fill(_("--period: {1} is no period's name (at most 12 characters, none of "
                      ",*?\"<>|:/\\.)"),
                    {quoted(name)});
    // Names are compared exactly, so P1 and p1 are two periods. The search is linear, which is
    // enough for the handful given on a command line.
    for (const std::string& known : c.periodNames)
        if (known == name)
            return fill(_("--period: the period {1} is given twice"), {quoted(name)});
    // Both vectors grow together, and only after all tests have passed, so that periodNames[i] and
    // periodFolders[i] stay the same period.
    c.periodNames.push_back(name);
    c.periodFolders.push_back(value.substr(eq + 1));
    return "";
}

std::string setPeriodWeights(ListCommand& c, const std::string& value) {
    // A second --period-weights replaces the first instead of adding to it.
    c.periodWeights.clear();
    std::size_t start = 0;
    // The <= lets the loop run once more when start is at the end, so an empty value and a comma
    // at the end both give an empty word to judge. "1,1,2" is read at start 0, 2 and 4 and ends
    // where no further comma is found.
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        std::string word =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        unsigned weight = 0;
        // The reader for shortfall points is used because it takes the same whole numbers up to
        // 99. It accepts 0 as well, which is no weight, hence the extra test; weight starts at 0,
        // so a word that yields no number cannot pass for one.
        if (!parseShortfallPoints(word, weight) || weight == 0)
            return fill(_("--period-weights must be whole numbers 1 to 99 separated by commas, "
                          "such as 1,1,2, not {1}"),
                        {quoted(value)});
        c.periodWeights.push_back(weight);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return "";
}

// The number is read only to test the value; what is kept is the text as typed. The same goes for
// the other limits of the norm below, so their members hold text that has already been found
// readable.
std::string setMaxShortfall(ListCommand& c, const std::string& value) {
    unsigned points = 0;
    if (!parseShortfallPoints(value, points))
        return fill(_("--norm-max-shortfall must be a whole number 0 to 99, not {1}"),
                    {quoted(value)});
    c.normMaxShortfall = value;
    return "";
}

// Takes the same range as the limit for all subjects. Neither setter compares the two limits or
// asks whether --norm-core was given.
std::string setCoreMaxShortfall(ListCommand& c, const std::string& value) {
    unsigned points = 0;
    if (!parseShortfallPoints(value, points))
        return fill(_("--norm-core-max-shortfall must be a whole number 0 to 99, not {1}"),
                    {quoted(value)});
    c.normCoreMaxShortfall = value;
    return "";
}

// The parsed hundredths are dropped once they have shown that the value is a grade, and the text
// is kept.
std::string setMinAverage(ListCommand& c, const std::string& value) {
    int hundredths = 0;
    if (!parseAverageLimit(value, hundredths))
        return fill(_("--norm-min-average must be a grade 1 to 10 with at most two decimals, "
                      "not {1}"),
                    {quoted(value)});
    c.normMinAverage = value;
    return "";
}

// Tests how the codes are written, not whether a list of that subject exists; the lists have not
// been read yet.
std::string setCore(ListCommand& c, const std::string& value) {
    if (!validSubjectCodes(value))
        return fill(_("--norm-core must be subject codes of one or two letters or digits, "
                      "such as 'NE EN WI', not {1}"),
                    {quoted(value)});
    c.normCore = value;
    return "";
}

// Every option here except the output goes through a setter, so a wrong value is told with the
// name of its own option. --period may be repeated, as its setter adds to what is there.
constexpr OptionRow overviewOptions[] = {
    sharedOption::output,
    sharedOption::shortOutput,
    {.name = "--period", .set = setPeriod},
    {.name = "--period-weights", .set = setPeriodWeights},
    {.name = "--norm-max-shortfall", .set = setMaxShortfall},
    {.name = "--norm-min-average", .set = setMinAverage},
    {.name = "--norm-core", .set = setCore},
    {.name = "--norm-core-max-shortfall", .set = setCoreMaxShortfall},
};

// The format from the output's name: csv, xlsx or pdf; "" for the terminal.
std::string checkOverview(ListCommand& c) {
    // This test and the next leave exactly one source for the lists: operands or periods. Mixing
    // them is refused, since a PATH belongs to no period.
    if (c.args.empty() && c.periodNames.empty())
        return _("overview needs a LIST or a FOLDER, or --period NAME=FOLDER (try "
                 "'kwanto-list overview --help')");
    if (!c.args.empty() && !c.periodNames.empty())
        return _("overview takes its lists from the PATHs or from --period, not both");
    // Can only be tested here, as --period may follow --period-weights on the command line. No
    // weights at all is accepted; weights without any period are refused too, for example 2
    // weights for 0 periods.
    if (!c.periodWeights.empty() && c.periodWeights.size() != c.periodNames.size())
        return fill(_("--period-weights gives {1} weights for {2} periods"),
                    {std::to_string(c.periodWeights.size()), std::to_string(c.periodNames.size())});
    std::string lower;
    for (char ch : c.output)
        lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    // Asks for a name longer than the extension: "3b.PDF" is a pdf, but ".pdf" alone has nothing
    // before the dot and is refused. The size test also keeps the subtraction from wrapping round.
    auto endsWith = [&](std::string_view end) {
        return lower.size() > end.size() &&
               std::string_view(lower).substr(lower.size() - end.size()) == end;
    };
    // c.format is set in each accepted case, so nothing it held before is left over. Only a
    // missing name means the terminal: "-" has no known extension and is refused with the other
    // unknown names.
    if (c.output.empty())
        c.format = "";
    else if (endsWith(".csv"))
        c.format = "csv";
    else if (endsWith(".xlsx"))
        c.format = "xlsx";
    else if (endsWith(".pdf"))
        c.format = "pdf";
    else
        return fill(_("the format of {1} is not known from its name: give FILE.xlsx, FILE.pdf "
                      "or FILE.csv"),
                    {quoted(c.output)});
    return "";
}

// A workbook is written with libxlsxwriter, a PDF with cairo and pango.
bool overviewNeedsFull(const ListCommand& c) {
    // Text on the terminal and CSV need neither library, so for them this and the next function
    // are both false. As c.format holds one value, the two can never both be true.
    return c.format == "xlsx";
}

bool overviewNeedsPdf(const ListCommand& c) {
    return c.format == "pdf";
}

} // namespace

// The one row here that sets needsPdf beside needsFull, as its output can need either library.
extern constinit const CommandRow overviewCommand = {
    .name = "overview",
    .command = Subcommand::overview,
    .help = overviewHelp,
    .options = overviewOptions,
    .check = checkOverview,
    .run = runOverview,
    .needsFull = overviewNeedsFull,
    .needsPdf = overviewNeedsPdf,
};
