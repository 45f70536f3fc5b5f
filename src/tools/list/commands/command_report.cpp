// kwanto-list report: its help, its options and the check of its arguments;
// the work is runReport (report_command.h).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include <algorithm>

#include "tools/list/commands/report_command.h"

namespace {

// Describes the report command as one constant row that ties its help, its options and its
// argument check to the function that does the work. The option rows point at members of
// ListCommand, so the values of the command line land there, and the check then judges the filled
// command as a whole. An empty string from the check accepts the command; other text is the
// translated reason for refusing it. A command that passes has exactly one LIST and at least one
// destination.
constexpr const char* reportHelp = N_(
    "Usage: kwanto-list report [OPTION]... LIST -o FILE.pdf\n"
    "  or:  kwanto-list report [OPTION]... LIST --print [QUEUE]\n"
    "Make the grade report of LIST as a PDF: the list's header texts, a row per\n"
    "student with the label, the name as written, every grade (7,5), the weighted\n"
    "average with two decimals and the whole grade as kwanto computes them, and a\n"
    "column per work with its letter, title, weight and date; below it each\n"
    "work's class average, lowest and highest grade and number below 5,5, the\n"
    "class average over all students and a chart per work of its grades. Grades\n"
    "and averages below 5,5 are bold on grey. The page is portrait where the\n"
    "table fits, else landscape; a wider table is split into blocks of works that\n"
    "repeat the names, and a long class continues with the head repeated. LIST\n"
    "may be - to read the list from standard input.\n"
    "\n"
    "  -o, --output FILE  write the PDF to FILE (- for standard output)\n"
    "  --print [QUEUE]    send the PDF to the CUPS queue QUEUE (default: the\n"
    "                     default destination, as lp uses it); a queue that is\n"
    "                     paused, rejects jobs or is not there gets nothing\n"
    "  --paper SIZE       a4 (the default) or letter\n"
    "  --name NAME        with LIST -: the list's file name (KLNE3B_.SDF), which\n"
    "                     gives the subject and the class\n"
    "  --check-config     only check the settings (kwanto.conf) and exit\n"
    "  --help             show this help and exit\n"
    "\n"
    "The output is never a grade list, its .BAK or the printer settings file.\n"
    "\n"
    "Exit status: 0 when the PDF is written and sent, 1 when kwanto refuses the\n"
    "list, the output is refused or the printer is not ready or refuses the job,\n"
    "2 for a wrong command line or a file that cannot be read or written.\n");

// The --print row has both a flag and a text because its value is optional: a bare --print leaves
// queue empty, which stands for the default destination.
constexpr OptionRow reportOptions[] = {
    sharedOption::output,
    sharedOption::shortOutput,
    {.name = "--print", .flag = &ListCommand::print, .text = &ListCommand::queue},
    {.name = "--paper", .text = &ListCommand::paper},
    {.name = "--name", .text = &ListCommand::listName},
};

// The first rule broken is the one told. A bare --print and "--print=" both leave queue empty, so
// only the raw words tell them apart; without that test a forgotten queue name would print to the
// default destination.
std::string checkReport(ListCommand& c) {
    if (c.args.size() != 1)
        return _("report needs one LIST (try 'kwanto-list report --help')");
    // Both destinations may be given together, and "-o -" counts as an output because the text is
    // not empty.
    if (c.output.empty() && !c.print)
        return _("report needs -o FILE.pdf or --print [QUEUE] (try 'kwanto-list report --help')");
    // The match is exact, so "A4" is refused, and so is an empty size: the default must be set
    // before this check runs.
    if (c.paper != "a4" && c.paper != "letter")
        return fill(_("--paper must be a4 or letter, not {1}"), {quoted(c.paper)});
    // "--print=" with nothing after it.
    if (c.print && c.queue.empty() &&
        std::find(c.words.begin(), c.words.end(), "--print=") != c.words.end())
        return _("--print=QUEUE needs the queue's name");
    // Reading args[0] is possible only because the count was checked first.
    if (!c.listName.empty() && c.args[0] != "-")
        return _("--name is for a LIST read from standard input (-)");
    if (!c.listName.empty() && !isListName(c.listName))
        return fill(_("--name {1} is no list file name such as KLNE3B_.SDF"),
                    {quoted(c.listName)});
    return "";
}

// The report is drawn with cairo and pango.
bool reportNeedsPdf(const ListCommand&) {
    return true;
}

} // namespace

extern constinit const CommandRow reportCommand = {
    .name = "report",
    .command = Subcommand::report,
    .help = reportHelp,
    .options = reportOptions,
    .check = checkReport,
    .run = runReport,
    .needsPdf = reportNeedsPdf,
};
