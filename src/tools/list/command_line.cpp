#include "tools/list/command_line.h"

#include <cstring>
#include <string_view>

#include "i18n/messages.h"
#include "tools/list/import/import_values.h"

namespace {

const char* const overview = N_(
    "Usage: kwanto-list COMMAND [ARGUMENT]...\n"
    "Make, fill, export, show and check the grade lists of kwanto.\n"
    "\n"
    "Commands:\n"
    "  new SUBJECT CLASS [ROSTER]  write a new list for a class, with the students\n"
    "                              of a roster (CSV, XLSX or one name a line)\n"
    "  add LIST NAME...            add students to a list (or --roster FILE)\n"
    "  export LIST                 the grades and averages as CSV or XLSX\n"
    "  show LIST                   the whole class as one table\n"
    "  check LIST...               what kwanto will do with a list made by hand\n"
    "  import LIST FILE            grades back from an edited export or a results\n"
    "                              file\n"
    "  report LIST                 the grade report as a PDF, to a file or a printer\n"
    "\n"
    "  --help     show this help, or a command's help after the command\n"
    "  --version  show the name and version and exit\n"
    "\n"
    "A LIST is a grade list file such as KLNE3B_.SDF, named as kwanto's list\n"
    "choice names it: KL, the subject, the class and .SDF. The lists and\n"
    "everything in them are Dutch, as kwanto writes them.\n"
    "\n"
    "Exit status: 0 when the command did its work, 1 when it refused (the list\n"
    "exists, is open in kwanto, would become too large, or would lose\n"
    "something), 2 for a wrong command line or a file that cannot be read.\n"
    "See kwanto-list(1).\n");

const char* const newHelp = N_(
    "Usage: kwanto-list new [OPTION]... SUBJECT CLASS [ROSTER]\n"
    "Write the grade list that kwanto opens for SUBJECT and CLASS, with no works\n"
    "and the students of ROSTER. The file is named as kwanto's list choice names\n"
    "it: KL, the subject (2 characters), the class (3 characters) and .SDF, the\n"
    "letters in capitals and a short subject or class filled up with '_', so\n"
    "'new ne 3b' writes KLNE3B_.SDF. An existing list is never replaced.\n"
    "\n"
    "ROSTER is a file, or - for standard input, as a school's administration\n"
    "system or a spreadsheet gives it:\n"
    "  - CSV or TSV: separated by commas, semicolons or tabs, quoted fields, in\n"
    "    UTF-8 (with or without BOM), UTF-16 or Windows-1252;\n"
    "  - an .xlsx workbook: its first sheet, or the one --sheet names;\n"
    "  - plain text, one student a line.\n"
    "Other files (.xls, .ods, PDF) are refused: save them as CSV (UTF-8).\n"
    "Columns are found by their header, whatever the case, blanks or\n"
    "underscores: Roepnaam / Voornaam / First name / Given name, Tussenvoegsel(s)\n"
    "/ Prefix, Achternaam / Last name / Surname / Family name, Naam / Name,\n"
    "Volledige naam / Leerling (whole names, \"Boer, Daan de\" too), Stamnummer /\n"
    "Leerlingnummer / Nummer / Student number / Student ID, Klas / Groep /\n"
    "Lesgroep / Class. With a class column only the rows of CLASS are taken.\n"
    "The header row is never a student. A roster with more than one column and\n"
    "no name column that is known is refused with its columns listed: say\n"
    "which with the options below. An export of kwanto-list is refused: bring\n"
    "it back with 'kwanto-list import'.\n"
    "The label of each student is the student number where the roster has\n"
    "one, else 1, 2, 3 ... Without ROSTER the list has no students yet: add them\n"
    "with 'kwanto-list add'; kwanto opens a list once it has a student.\n"
    "\n"
    "  --school TEXT   the school, at most 20 characters\n"
    "  --course TEXT   the course or school year, at most 20 characters\n"
    "  --teacher TEXT  the teacher, at most 20 characters\n"
    "  --dir DIR       write the list in DIR (default: the current directory)\n"
    "  --cp437         write code page 437, the palmtop's code page, also where a\n"
    "                  name has letters beyond ASCII (default: UTF-8 where a text\n"
    "                  needs it, which keeps every letter)\n"
    "  --name-column COLUMN    the roster's name: a header's text or a number\n"
    "                          from 1; several joined with commas (2,3)\n"
    "  --number-column COLUMN  the roster's student numbers\n"
    "  --class-column COLUMN   the roster's classes\n"
    "  --sheet NAME    the sheet of an .xlsx roster (default: the first)\n"
    "  --help          show this help and exit\n"
    "\n"
    "A name longer than 20 characters keeps its surname: the first names become\n"
    "initials (M.-A. de Vries), and only a surname too long by itself is cut.\n"
    "With --cp437 a letter that code page 437 lacks is written as its nearest\n"
    "letter. Control and bidi characters are taken out. Each is told on standard\n"
    "error with its roster line, as are rows without a name, student numbers\n"
    "that two rows share, a quote that is never closed and a '?' in a\n"
    "Windows-1252 roster (a letter the spreadsheet could not save). More than\n"
    "40 students of the class are refused, and then nothing is written; so is a\n"
    "roster larger than 4 MB or with a line longer than 8 KB.\n"
    "\n"
    "Exit status: 0 when the list is written, 1 when it exists already or the\n"
    "roster cannot make a list (nothing is written), 2 for a wrong command line\n"
    "or a roster that cannot be read.\n");

const char* const addHelp = N_(
    "Usage: kwanto-list add LIST NAME...\n"
    "  or:  kwanto-list add LIST --roster FILE\n"
    "Add students with no grades to the end of LIST. A NAME gets the label after\n"
    "the list's highest numbered label; the students of a roster (as for 'new';\n"
    "- is standard input) get their student numbers where the roster has them.\n"
    "The list is saved the safe way: the old file stays whole until the new one\n"
    "is written.\n"
    "\n"
    "Where the list holds something that kwanto would not write back (what\n"
    "'kwanto-list check' reports as lost: a text longer than its field, more\n"
    "than 30 works, notes after the closing line...), nothing is changed and\n"
    "each such thing is told, unless --force is given; the list as it was is\n"
    "then its .BAK, which later adds that lose nothing leave as it is.\n"
    "\n"
    "  --roster FILE  the students of a roster; with a class column the rows of\n"
    "                 the list's class\n"
    "  --name-column, --number-column, --class-column COLUMN, --sheet NAME\n"
    "                 which columns of the roster, as for 'new'\n"
    "  --force        write the list even where it loses what it holds now\n"
    "  --help         show this help and exit\n"
    "\n"
    "Exit status: 0 when the students are added, 1 when nothing was changed: the\n"
    "list is open in kwanto or another kwanto-list, would hold more than 40\n"
    "students, would lose what it holds, or kwanto refuses it; 2 for a wrong\n"
    "command line or a file that cannot be read.\n");

const char* const exportHelp = N_(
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
    "  --help             show this help and exit\n"
    "\n"
    "Exit status: 0 when the table is written, 1 when kwanto refuses the list,\n"
    "2 for a wrong command line or a file that cannot be read or written.\n");

const char* const showHelp = N_(
    "Usage: kwanto-list show LIST\n"
    "Show the whole class of LIST as one table: a row per student with every\n"
    "grade, the average and the number of grades below 5.5, a column per work\n"
    "with its title, weight and date and, at the foot, its class average and its\n"
    "number of grades below 5.5. Grades below 5.5 are marked with * (and red on a\n"
    "colour terminal; NO_COLOR=1 turns the colour off), and so are an average\n"
    "shown below 5.50 and a whole grade of 5 or less. A table wider than the\n"
    "terminal is cut into blocks of works, each with the names. Below it: the\n"
    "class average over all students and how many have each whole grade 1-10.\n"
    "\n"
    "  --help  show this help and exit\n"
    "\n"
    "Exit status: 0 when the table is shown, 1 when kwanto refuses the list,\n"
    "2 for a wrong command line or a file that cannot be read.\n");

const char* const checkHelp = N_(
    "Usage: kwanto-list check LIST...\n"
    "Tell what kwanto will do with each LIST, in plain words with line numbers:\n"
    "a field longer than the list holds, more than 30 works or grades on a line,\n"
    "more than 40 students or a missing separator line (kwanto refuses the list),\n"
    "grades that count as no grade, a header text cut to 20 characters, a\n"
    "student line with fewer fields, a file in another code page,\n"
    "two students with the same name, and text that kwanto ignores.\n"
    "\n"
    "  --help  show this help and exit\n"
    "\n"
    "Exit status: 0 when kwanto loads every LIST without loss, 1 when it would\n"
    "refuse one or lose something of it at the next save, 2 when a LIST cannot\n"
    "be read.\n");

const char* const reportHelp = N_(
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
    "  --help             show this help and exit\n"
    "\n"
    "The output is never a grade list, its .BAK or the printer settings file.\n"
    "\n"
    "Exit status: 0 when the PDF is written and sent, 1 when kwanto refuses the\n"
    "list, the output is refused or the printer is not ready or refuses the job,\n"
    "2 for a wrong command line or a file that cannot be read or written.\n");

const char* const importHelp = N_(
    "Usage: kwanto-list import [OPTION]... LIST FILE\n"
    "Bring grades back into LIST from FILE (- is standard input): CSV, TSV or an\n"
    ".xlsx workbook, as 'new' reads a roster. Every change is shown, one line\n"
    "per grade ('Daan de Boer  B  6.8 → 7.2'), and then made; nothing is\n"
    "changed when anything is refused. Students are never added or removed.\n"
    "\n"
    "FILE is either:\n"
    "  - an export of LIST (csv, csv-nl or xlsx) edited in a spreadsheet: every\n"
    "    grade that differs from the list is taken, and changed titles, weights\n"
    "    and dates (the rows Werk, Weging, Datum); a column added with a title\n"
    "    in the row Werk (and its weight and date below it, else 1 and today)\n"
    "    and no letter of a work in the row Nummer is a new work; the averages\n"
    "    are left aside, formulas or not. An xlsx export records the list as it\n"
    "    was exported: a value changed in the spreadsheet that was changed in\n"
    "    kwanto too since then is a conflict, and nothing is changed without\n"
    "    --force. A CSV export keeps no such record, which the output says.\n"
    "  - a results file (a digital test's, a colleague's) with --work: a column\n"
    "    that names the student (Stamnummer, Leerlingnummer, Nummer, Naam,\n"
    "    Roepnaam, Tussenvoegsel, Achternaam, student number, name, first and\n"
    "    last name ...) and one of grades or points (Cijfer, Punten, Grade,\n"
    "    Score ..., or the only other column). With a class column only the\n"
    "    rows of the list's class are taken.\n"
    "A row is matched to a student by the student number (the label) first,\n"
    "then by the name, without regard to case, accents and the order\n"
    "'Achternaam, Roepnaam tussenvoegsel'. A row that matches no student or\n"
    "several is refused with its line, never guessed.\n"
    "Grades are written 7,5  7.5  7  10  10,0; ? is the open grade and an empty\n"
    "cell no grade. A value that is no grade (11, -1, ab) is refused with its\n"
    "line.\n"
    "\n"
    "  --work TITLE         the work of a results file: an existing work by its\n"
    "                       title or letter, else a new work of that title\n"
    "  --weight N           the new work's weight, 0 to 100 (default 1)\n"
    "  --date DATE          the new work's date, dd-mm-yyyy (default today)\n"
    "  --points MAX         the column holds points out of MAX: the grade is\n"
    "                       9 x points / MAX + N, rounded to tenths\n"
    "  --n-term N           the norm term N of the central exams (default 1.0);\n"
    "                       where N is not 1 the grade stays between the lines\n"
    "                       1 + 9 x S/L x 2 and 10 - 9 x (L-S)/L x 0.5 (N > 1),\n"
    "                       or 1 + 9 x S/L x 0.5 and 10 - 9 x (L-S)/L x 2\n"
    "                       (N < 1), and within 1.0 to 10.0\n"
    "  --grade-column COL   the column of the grades or points: its header or\n"
    "                       its number, counted from 1\n"
    "  --name-column COL    the column of the names\n"
    "  --number-column COL  the column of the student numbers\n"
    "  --class-column COL   the column of the classes\n"
    "  --sheet NAME         the sheet of a workbook (default: the first)\n"
    "  --dry-run            only show what would change\n"
    "  --force              take the spreadsheet's value also where the list was\n"
    "                       changed since the export\n"
    "  --help               show this help and exit\n"
    "\n"
    "The list is held while it changes, and saved the safe way, with the old\n"
    "list kept as its .BAK; every limit of a list holds (30 works).\n"
    "\n"
    "Exit status: 0 when the changes are made (or there are none, or only\n"
    "shown), 1 when they are refused: a row or a value, a conflict, the list\n"
    "open in kwanto, more than 30 works; nothing is changed then. 2 for a wrong\n"
    "command line or a file that cannot be read.\n");

// An option of a subcommand; field: 0..2 the header texts, 3 --dir,
// 4 --roster, 5 --output, 6 --format; 7 --cp437 and 8 --force take no value;
// 9 to 19 the options of import, of which 19 --dry-run takes no value;
// 20 --paper, 21 --print (its value optional), 22 --name of report.
// 18 --sheet is also of new and add; 30..32 the roster columns of new and add.
struct OptionSpec {
    const char* name;
    Subcommand command;
    int field;
};

constexpr OptionSpec options[] = {
    {"--school", Subcommand::newList, 0},  {"--course", Subcommand::newList, 1},
    {"--teacher", Subcommand::newList, 2}, {"--dir", Subcommand::newList, 3},
    {"--roster", Subcommand::add, 4},      {"--output", Subcommand::exportList, 5},
    {"-o", Subcommand::exportList, 5},     {"--format", Subcommand::exportList, 6},
    {"--cp437", Subcommand::newList, 7},   {"--force", Subcommand::add, 8},
    {"--force", Subcommand::importList, 8}, {"--work", Subcommand::importList, 9},
    {"--weight", Subcommand::importList, 10}, {"--date", Subcommand::importList, 11},
    {"--points", Subcommand::importList, 12}, {"--n-term", Subcommand::importList, 13},
    {"--grade-column", Subcommand::importList, 14},
    {"--name-column", Subcommand::importList, 30},
    {"--number-column", Subcommand::importList, 31},
    {"--class-column", Subcommand::importList, 32}, {"--sheet", Subcommand::importList, 18},
    {"--dry-run", Subcommand::importList, 19},
    {"--output", Subcommand::report, 5},  {"-o", Subcommand::report, 5},
    {"--paper", Subcommand::report, 20},  {"--print", Subcommand::report, 21},
    {"--name", Subcommand::report, 22},
    {"--name-column", Subcommand::newList, 30},   {"--name-column", Subcommand::add, 30},
    {"--number-column", Subcommand::newList, 31}, {"--number-column", Subcommand::add, 31},
    {"--class-column", Subcommand::newList, 32}, {"--class-column", Subcommand::add, 32},
    {"--sheet", Subcommand::newList, 18},        {"--sheet", Subcommand::add, 18},
};

// The values of import's options, checked: "" or why not.
std::string importValue(int field, const std::string& v, ListCommand& c) {
    ResultsOptions& r = c.results;
    long n = 0;
    switch (field) {
    case 9:
        if (v.find_first_not_of(' ') == std::string::npos)
            return _("--work needs a title or a letter");
        r.work = v;
        break;
    case 10:
        if (!parseHundredths(v, n) || n < 0 || n > 10000 || n % 100 != 0)
            return fill(_("--weight must be a whole number from 0 to 100, not {1}"), {v});
        r.weight = static_cast<int>(n / 100);
        break;
    case 11: {
        SheetDate d = parseSheetDate(v);
        if (d.year == 0)
            return fill(_("--date must be a date from 1980 to 2079 as dd-mm-yyyy, not {1}"), {v});
        r.date = listDateText(d);
        break;
    }
    case 12:
        if (!parseHundredths(v, n) || n <= 0)
            return fill(_("--points must be the most points of the test, above 0, not {1}"), {v});
        r.maxPoints = n;
        break;
    case 13:
        if (!parseHundredths(v, n) || n < -1000 || n > 1000)
            return fill(_("--n-term must be a number from -10 to 10, not {1}"), {v});
        r.nTerm = n;
        break;
    case 14:
        r.gradeColumn = v;
        break;
    case 18:
        c.sheet = v;
        break;
    }
    return "";
}

bool isValidCode(std::string_view code, std::size_t width) {
    if (code.empty() || code.size() > width)
        return false;
    for (char c : code)
        if (c < 32 || c > 126 || std::strchr(",*?\"<>|:/\\.", c) != nullptr)
            return false;
    return true;
}

// "--print=" with nothing after it.
bool hasQueueOption(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::string_view(argv[k]) == "--print=")
            return true;
    return false;
}

// A list's file name as kwanto's list choice forms it: KL, 2 and 3
// characters, .SDF (any letter case).
bool isListName(std::string_view name) {
    if (name.size() != 11)
        return false;
    auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; };
    if (upper(name[0]) != 'K' || upper(name[1]) != 'L' || name[7] != '.')
        return false;
    if (upper(name[8]) != 'S' || upper(name[9]) != 'D' || upper(name[10]) != 'F')
        return false;
    return isValidCode(name.substr(2, 5), 5);
}

// The text of an argument for a message: control characters as '?'.
std::string quoted(std::string_view text) {
    std::string q = "'";
    for (char c : text)
        q += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    return q + "'";
}

} // namespace

const char* helpText(Subcommand command) {
    switch (command) {
    case Subcommand::newList:
        return _(newHelp);
    case Subcommand::add:
        return _(addHelp);
    case Subcommand::exportList:
        return _(exportHelp);
    case Subcommand::show:
        return _(showHelp);
    case Subcommand::check:
        return _(checkHelp);
    case Subcommand::importList:
        return _(importHelp);
    case Subcommand::report:
        return _(reportHelp);
    case Subcommand::none:
        break;
    }
    return _(overview);
}

ListCommand parseListCommand(int argc, char** argv) {
    ListCommand c;
    int i = 1;
    auto fail = [&](std::string message) {
        if (c.error.empty())
            c.error = std::move(message);
    };
    // Options before the command: only --help and --version.
    if (i < argc && argv[i][0] == '-') {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--version")
            c.version = true;
        else
            fail(fill(_("unknown option {1} (try 'kwanto-list --help')"), {quoted(a)}));
        return c;
    }
    if (i >= argc) {
        fail(_("a command is needed: new, add, export, show, check, import or report (try "
               "'kwanto-list --help')"));
        return c;
    }
    std::string_view name = argv[i++];
    static const struct {
        const char* name;
        Subcommand command;
    } commands[] = {{"new", Subcommand::newList}, {"add", Subcommand::add},
                    {"export", Subcommand::exportList}, {"show", Subcommand::show},
                    {"check", Subcommand::check}, {"import", Subcommand::importList},
                    {"report", Subcommand::report}};
    for (const auto& known : commands)
        if (name == known.name)
            c.command = known.command;
    if (c.command == Subcommand::none) {
        fail(fill(_("unknown command {1} (try 'kwanto-list --help')"), {quoted(name)}));
        return c;
    }

    bool operandsOnly = false;
    bool queueTaken = false; // --print took the next word as its QUEUE
    for (; i < argc; ++i) {
        std::string_view a = argv[i];
        if (operandsOnly || a == "-" || a.empty() || a[0] != '-') {
            c.args.emplace_back(a);
            continue;
        }
        if (a == "--") {
            operandsOnly = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            c.help = true;
            continue;
        }
        std::string_view key = a, value;
        bool hasValue = false;
        if (std::size_t eq = a.find('='); eq != std::string_view::npos && a.substr(0, 2) == "--") {
            key = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        const OptionSpec* option = nullptr;
        for (const OptionSpec& o : options)
            if (key == o.name && o.command == c.command)
                option = &o;
        if (option == nullptr) {
            fail(fill(_("unknown option {1} for '{2}' (try 'kwanto-list {2} --help')"),
                      {quoted(a), name}));
            continue;
        }
        if (option->field == 7 || option->field == 8 || option->field == 19) {
            if (hasValue)
                fail(fill(_("{1} takes no value"), {option->name}));
            (option->field == 7 ? c.cp437 : option->field == 8 ? c.force : c.dryRun) = true;
            continue;
        }
        if (option->field == 21) {
            // QUEUE is optional: the next word, unless it is an option; when
            // it was the only operand it is LIST after all (below).
            c.print = true;
            if (hasValue) {
                c.queue = std::string(value);
            } else if (i + 1 < argc && argv[i + 1][0] != '-') {
                c.queue = argv[++i];
                queueTaken = true;
            }
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                fail(fill(_("{1} needs a value"), {option->name}));
                continue;
            }
            value = argv[++i];
        }
        std::string v(value);
        switch (option->field) {
        case 0:
        case 1:
        case 2:
            c.headerTexts[option->field] = v;
            break;
        case 3:
            c.dir = v;
            break;
        case 4:
            c.roster = v;
            break;
        case 5:
            c.output = v;
            break;
        case 6:
            c.format = v;
            break;
        case 20:
            c.paper = v;
            break;
        case 22:
            c.listName = v;
            break;
        case 30:
            c.nameColumn = v;
            break;
        case 31:
            c.numberColumn = v;
            break;
        case 32:
            c.classColumn = v;
            break;
        default:
            if (std::string why = importValue(option->field, v, c); !why.empty())
                fail(why);
            break;
        }
    }
    if (queueTaken && c.args.empty()) {
        c.args.push_back(c.queue);
        c.queue.clear();
    }
    if (c.help || !c.error.empty())
        return c;

    const std::size_t n = c.args.size();
    switch (c.command) {
    case Subcommand::newList:
        if (n < 2 || n > 3)
            fail(_("new needs SUBJECT and CLASS and at most a ROSTER (try 'kwanto-list new --help')"));
        else if (!isValidCode(c.args[0], 2))
            fail(fill(_("the subject {1} must be 1 or 2 letters or digits, as typed in kwanto's "
                        "list choice"),
                      {quoted(c.args[0])}));
        else if (!isValidCode(c.args[1], 3))
            fail(fill(_("the class {1} must be 1 to 3 letters or digits, as typed in kwanto's "
                        "list choice"),
                      {quoted(c.args[1])}));
        for (int k = 0; k < 3; ++k)
            if (c.headerTexts[k].find(',') != std::string::npos)
                fail(fill(_("{1}: a list's text cannot hold a comma"),
                          {k == 0 ? "--school" : k == 1 ? "--course" : "--teacher"}));
        if (c.dir.empty())
            fail(_("--dir needs a directory"));
        break;
    case Subcommand::add:
        if (n < 1)
            fail(_("add needs a LIST (try 'kwanto-list add --help')"));
        else if (n == 1 && c.roster.empty())
            fail(_("add needs NAMEs or --roster FILE (try 'kwanto-list add --help')"));
        else if (n > 1 && !c.roster.empty())
            fail(_("add takes NAMEs or --roster FILE, not both"));
        break;
    case Subcommand::exportList:
        if (n != 1) {
            fail(_("export needs one LIST (try 'kwanto-list export --help')"));
            break;
        }
        if (!c.format.empty() && c.format != "csv" && c.format != "csv-nl" && c.format != "xlsx") {
            fail(fill(_("--format must be csv, csv-nl or xlsx, not {1}"), {quoted(c.format)}));
            break;
        }
        if (c.format.empty()) {
            std::string lower;
            for (char ch : c.output)
                lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            auto endsWith = [&](std::string_view end) {
                return lower.size() >= end.size() &&
                       std::string_view(lower).substr(lower.size() - end.size()) == end;
            };
            if (c.output.empty() || c.output == "-" || endsWith(".csv"))
                c.format = "csv";
            else if (endsWith(".xlsx"))
                c.format = "xlsx";
            else
                fail(fill(_("the format of {1} is not known from its name: give --format csv, "
                            "csv-nl or xlsx"),
                          {quoted(c.output)}));
        }
        break;
    case Subcommand::show:
        if (n != 1)
            fail(_("show needs one LIST (try 'kwanto-list show --help')"));
        break;
    case Subcommand::check:
        if (n < 1)
            fail(_("check needs a LIST (try 'kwanto-list check --help')"));
        break;
    case Subcommand::report:
        if (n != 1)
            fail(_("report needs one LIST (try 'kwanto-list report --help')"));
        else if (c.output.empty() && !c.print)
            fail(_("report needs -o FILE.pdf or --print [QUEUE] (try 'kwanto-list report --help')"));
        else if (c.paper != "a4" && c.paper != "letter")
            fail(fill(_("--paper must be a4 or letter, not {1}"), {quoted(c.paper)}));
        else if (c.print && c.queue.empty() && hasQueueOption(argc, argv))
            fail(_("--print=QUEUE needs the queue's name"));
        else if (!c.listName.empty() && c.args[0] != "-")
            fail(_("--name is for a LIST read from standard input (-)"));
        else if (!c.listName.empty() && !isListName(c.listName))
            fail(fill(_("--name {1} is no list file name such as KLNE3B_.SDF"),
                      {quoted(c.listName)}));
        break;
    case Subcommand::importList: {
        const ResultsOptions& r = c.results;
        if (n != 2)
            fail(_("import needs a LIST and a FILE (try 'kwanto-list import --help')"));
        else if (r.work.empty() && (r.weight >= 0 || !r.date.empty() || r.maxPoints > 0 ||
                                    r.nTerm != 100 || !r.gradeColumn.empty() ||
                                    !c.nameColumn.empty() || !c.numberColumn.empty() ||
                                    !c.classColumn.empty()))
            fail(_("--weight, --date, --points, --n-term and the column options are for a "
                   "results file, with --work TITLE"));
        else if (r.nTerm != 100 && r.maxPoints == 0)
            fail(_("--n-term needs --points MAX"));
        break;
    }
    case Subcommand::none:
        break;
    }
    return c;
}
