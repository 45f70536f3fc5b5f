// kwanto-list export: its help, its options and the check of its arguments,
// which also settles the format; the work is runExport (list_commands.h).

#include "tools/list/command_table.h"

#include <string>
#include <string_view>

#include "files/charset.h"
#include "i18n/messages.h"

#include "tools/list/list_commands.h"

namespace {

// Describes the subcommand as a row of data and settles its output format before anything runs.
// The parser stores --output and --format as typed; checkExport then validates the format or
// derives it from the output's name and writes it back into the ListCommand. exportNeedsFull reads
// that settled format, so its answer holds only after the check has passed.
constexpr const char* exportHelp = N_(
    "Usage: kwanto-list export [OPTION]... LIST\n"
    "Write the grades of LIST as a table: a row per student with the label, the\n"
    "name, the extra, the grade of each work (7.5; empty for no grade; ? for the\n"
    "open grade), the weighted average with two decimals and the whole grade,\n"
    "exactly as kwanto computes them (no average for a label that starts with a\n"
    "lowercase x); above them the works' titles, weights and dates, below them\n"
    "each work's class average.\n"
    "\n"
    "  -o, --output FILE  write FILE (default: CSV to standard output)\n"
    "  --format FORMAT    csv     RFC 4180: comma, decimal point, UTF-8\n"
    "                     csv-nl  for a spreadsheet in a Dutch locale: semicolon,\n"
    "                             decimal comma, UTF-8 with BOM\n"
    "                     xlsx    a workbook: numbers and dates as such, the head\n"
    "                             and the names frozen, each average a formula\n"
    "                     (default: from the extension of FILE, .csv or .xlsx)\n"
    "  --check-config     only check the settings (kwanto.conf) and exit\n"
    "  --help             show this help and exit\n"
    "\n"
    "Exit status: 0 when the table is written, 1 when kwanto refuses the list,\n"
    "2 for a wrong command line or a file that cannot be read or written.\n");

// Both spellings fill the same field, so the last one given wins.
constexpr OptionRow exportOptions[] = {
    sharedOption::output,
    sharedOption::shortOutput,
    {.name = "--format", .text = &ListCommand::format},
};

// The format from the output's name where --format leaves it out.
std::string checkExport(ListCommand& c) {
    if (c.args.size() != 1)
        return _("export needs one LIST (try 'kwanto-list export --help')");
    // The comparison is exact, so 'CSV' is refused. An empty value, as in '--format=', counts as
    // left out.
    if (!c.format.empty() && c.format != "csv" && c.format != "csv-nl" && c.format != "xlsx")
        return fill(_("--format must be csv, csv-nl or xlsx, not {1}"), {quoted(c.format)});
    // A given format wins over the name: '--format csv-nl -o a.xlsx' stays csv-nl.
    if (!c.format.empty())
        return "";
    // Lowered in a copy, so 'GRADES.XLSX' is recognised while c.output keeps the name as typed.
    std::string lower;
    for (char ch : c.output)
        lower += charset::lowerAscii(ch);
    // The size test must precede the subtraction: for 'csv' against '.csv', 3 - 4 would wrap
    // around and substr would throw.
    auto endsWith = [&](std::string_view end) {
        return lower.size() >= end.size() &&
               std::string_view(lower).substr(lower.size() - end.size()) == end;
    };
    // An empty name or '-' has no extension and falls back to csv. csv-nl is never derived, as it
    // shares .csv; a name such as 'a.ods' is an error.
    if (c.output.empty() || c.output == "-" || endsWith(".csv"))
        c.format = "csv";
    else if (endsWith(".xlsx"))
        c.format = "xlsx";
    else
        return fill(_("the format of {1} is not known from its name: give --format csv, "
                      "csv-nl or xlsx"),
                    {quoted(c.output)});
    return "";
}

// A workbook is written with libxlsxwriter.
bool exportNeedsFull(const ListCommand& c) {
    // Before checkExport, '-o a.xlsx' alone would leave the format empty and give false here.
    return c.format == "xlsx";
}

} // namespace

extern constinit const CommandRow exportCommand = {
    .name = "export",
    .command = Subcommand::exportList,
    .help = exportHelp,
    .options = exportOptions,
    .check = checkExport,
    .run = runExport,
    .needsFull = exportNeedsFull,
};
