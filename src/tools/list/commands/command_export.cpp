// kwanto-list export: its help, its options and the check of its arguments,
// which also settles the format; the work is runExport (list_commands.h).

#include "tools/list/command_table.h"

#include <string>
#include <string_view>

#include "files/charset.h"
#include "i18n/messages.h"

#include "tools/list/commands/list_commands.h"

namespace {

// Settles which table format an export gets before runExport starts. The option rows put the
// output name, the format and the work into the ListCommand; checkExport then judges them together
// and, when no format was given, derives one from the output name and writes it back into
// c.format. exportNeedsFull reads that same field, so its answer holds only after checkExport has
// accepted the command line. A check that returns a message refuses the command, and no message
// lets it go on.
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
    "                     results the grades of one work (--work) for the\n"
    "                             school's system: Leerlingnummer;Naam;Cijfer,\n"
    "                             the label as the student number, a decimal\n"
    "                             comma, an open grade empty, the students\n"
    "                             whose label starts with x left out (and\n"
    "                             told); UTF-8 with BOM, or a workbook of the\n"
    "                             same to -o FILE.xlsx\n"
    "                     (default: from the extension of FILE, .csv or .xlsx)\n"
    "  --work W           the work of --format results: its letter or title\n"
    "  --check-config     only check the settings (kwanto.conf) and exit\n"
    "  --help             show this help and exit\n"
    "\n"
    "Exit status: 0 when the table is written, 1 when kwanto refuses the list,\n"
    "2 for a wrong command line or a file that cannot be read or written.\n");

// Refuses a value that is missing or made of spaces only: find_first_not_of gives npos for both.
// Any other text is kept as typed, outer spaces included; whether it names a work of the list is
// not looked at here.
std::string setWork(ListCommand& c, const std::string& v) {
    if (v.find_first_not_of(' ') == std::string::npos)
        return _("--work needs a title or a letter");
    c.results.work = v;
    return "";
}

// Tells whether a results table goes to a workbook. Only the letters A to Z are lowered, by hand,
// so the locale plays no part: "Cijfers.XLSX" counts as .xlsx.
bool endsWithXlsx(const std::string& name) {
    std::string lower;
    for (char ch : name)
        lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    // The length is tested first, because for a shorter name size() - 5 would wrap round to a huge
    // position and compare would throw.
    return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".xlsx") == 0;
}

// Rows with .text name the member that takes the value as it is; --work goes through a function
// because its value can be refused. --format is judged in checkExport, where the output name is
// known too.
constexpr OptionRow exportOptions[] = {
    sharedOption::output,
    sharedOption::shortOutput,
    {.name = "--format", .text = &ListCommand::format},
    {.name = "--work", .set = setWork},
};

// The format from the output's name where --format leaves it out.
std::string checkExport(ListCommand& c) {
    if (c.args.size() != 1)
        return _("export needs one LIST (try 'kwanto-list export --help')");
    // The first of the checks on how the options fit together. An empty format passes here, as it
    // means that --format was left out and the name decides further down.
    if (!c.format.empty() && c.format != "csv" && c.format != "csv-nl" && c.format != "xlsx" &&
        c.format != "results")
        return fill(_("--format must be csv, csv-nl, xlsx or results, not {1}"),
                    {quoted(c.format)});
    // This test and the next make --work and --format results need each other. Leaving --format
    // out does not make --work pass: results is never derived from the output name, so it has to
    // be asked for.
    if (c.format == "results" && c.results.work.empty())
        return _("--format results needs --work W: the letter or title of the work");
    if (c.format != "results" && !c.results.work.empty())
        return _("--work is for --format results");
    // A given format wins over the extension: --format csv-nl with -o cijfers.csv stays csv-nl.
    if (!c.format.empty())
        return "";
    // Lowered once here, so that the extension is found whatever its case; c.output itself keeps
    // its spelling, as it is also the name shown in the message below.
    std::string lower;
    for (char ch : c.output)
        lower += charset::lowerAscii(ch);
    // The size test guards the subtraction, which would otherwise wrap round for a name shorter
    // than the extension.
    auto endsWith = [&](std::string_view end) {
        return lower.size() >= end.size() &&
               std::string_view(lower).substr(lower.size() - end.size()) == end;
    };
    // No output name and "-" both stand for standard output, which gets CSV. "Cijfers.CSV" gives
    // csv and "cijfers.xlsx" gives xlsx, while "cijfers.txt" or a name without extension is
    // refused rather than guessed.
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
    // For results the format does not tell a text file from a workbook, so the output name
    // decides: results to b.xlsx is true, results to b.csv false. With csv or csv-nl the name is
    // not looked at.
    return c.format == "xlsx" || (c.format == "results" && endsWithXlsx(c.output));
}

} // namespace

// The row refers to the functions above by pointer, so they can stay private to this file while
// the row alone is visible outside it.
extern constinit const CommandRow exportCommand = {
    .name = "export",
    .command = Subcommand::exportList,
    .help = exportHelp,
    .options = exportOptions,
    .check = checkExport,
    .run = runExport,
    .needsFull = exportNeedsFull,
};
