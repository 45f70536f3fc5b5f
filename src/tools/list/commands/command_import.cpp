// kwanto-list import: its help, its options (those of a results file checked
// as they are read) and the check of its arguments; the work is runImport
// (import_command.cpp).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/import/import_values.h"
#include "tools/list/commands/list_commands.h"
#include "tools/list/tables/table_file.h"

namespace {

// Reads the options of an import into the ListCommand and refuses combinations that make no sense,
// before any list or file is opened. Each setter judges one value by itself and stores it in
// c.results in the form that the import works with; checkImport runs on the complete set, since
// options may come in any order, and compares them with each other. Points, norm term and cesuur
// are kept as whole hundredths, so they can be compared without rounding. importNeedsFull looks at
// the operands only.
constexpr const char* importHelp = N_(
    "Usage: kwanto-list import [OPTION]... LIST FILE\n"
    "Bring grades back into LIST from FILE (- is standard input): CSV, TSV, an\n"
    ".xlsx workbook or an .ods spreadsheet, as 'new' reads a roster. Every\n"
    "change is shown, one line per grade ('Daan de Boer  B  6.8 → 7.2'), and\n"
    "then made; nothing is changed when anything is refused. Students are never\n"
    "added or removed.\n"
    "\n"
    "FILE is either:\n"
    "  - an export of LIST (csv, csv-nl or xlsx, also saved as .ods) edited in a\n"
    "    spreadsheet: every grade that differs from the list is taken, and\n"
    "    changed titles, weights and dates (the rows Werk, Weging, Datum); a\n"
    "    column added with a title in the row Werk (and its weight and date\n"
    "    below it, else 1 and today) and no letter of a work in the row Nummer\n"
    "    is a new work; the averages are left aside, formulas or not. An xlsx\n"
    "    export (and an .ods that kept its hidden sheet) records the list as it\n"
    "    was exported: a value changed in the spreadsheet that was changed in\n"
    "    kwanto too since then is a conflict, and nothing is changed without\n"
    "    --force or --keep-list. A CSV export keeps no such record, which the\n"
    "    output says. With --points MAX the columns of new works hold points\n"
    "    (the works of the export stay grades). A column of text only (notes)\n"
    "    is skipped, and told.\n"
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
    "cell no grade (in a results file an open grade stays open). A value that\n"
    "is no grade (11, -1, ab) is refused with its line.\n"
    "\n"
    "  --work TITLE         the work of a results file: an existing work by its\n"
    "                       title or letter, else a new work of that title\n"
    "  --weight N           the new work's weight, 0 to 100 (default 1)\n"
    "  --date DATE          the new work's date, dd-mm-yyyy (default today)\n"
    "  --points MAX         the column holds points out of MAX: the grade is\n"
    "                       9 x P / MAX + N for P points, rounded to tenths\n"
    "  --n-term N           the norm term N of the central exams (default 1.0);\n"
    "                       where N is not 1 the grade stays between the lines\n"
    "                       1 + 18 x P/MAX and 10 - 4.5 x (MAX-P)/MAX (N > 1),\n"
    "                       or 1 + 4.5 x P/MAX and 10 - 18 x (MAX-P)/MAX\n"
    "                       (N < 1), and within 1.0 to 10.0\n"
    "  --cesuur C           instead of --n-term: C points give 5.5; the grade is\n"
    "                       1 + 4.5 x P/C up to C, 5.5 + 4.5 x (P-C)/(MAX-C)\n"
    "                       above it, rounded to tenths\n"
    "  --grade-column COL   the column of the grades or points: its header or\n"
    "                       its number, counted from 1\n"
    "  --name-column COL    the column of the names\n"
    "  --number-column COL  the column of the student numbers\n"
    "  --class-column COL   the column of the classes\n"
    "  --sheet NAME         the sheet of a workbook (default: the first)\n"
    "  --dry-run            only show what would change, against the list as\n"
    "                       last saved, also while it is open in kwanto\n"
    "  --force              take the spreadsheet's value also where the list was\n"
    "                       changed since the export\n"
    "  --keep-list          keep the list's value where both the list and the\n"
    "                       spreadsheet changed it since the export; take the\n"
    "                       spreadsheet's elsewhere\n"
    "  --check-config       only check the settings (kwanto.conf) and exit\n"
    "  --help               show this help and exit\n"
    "\n"
    "The list is held while it changes, and saved the safe way, with the old\n"
    "list kept as its .BAK; every limit of a list holds (30 works).\n"
    "\n"
    "Exit status: 0 when the changes are made (or there are none, or only\n"
    "shown), 1 when they are refused: a row or a value, a conflict, the list\n"
    "open in kwanto, more than 30 works; nothing is changed then. 2 for a wrong\n"
    "command line or a file that cannot be read.\n");

// An empty value and one of spaces only are refused, because checkImport takes an empty work to
// mean that --work was not given. A title that passes is kept with its outer spaces.
std::string setWork(ListCommand& c, const std::string& v) {
    if (v.find_first_not_of(' ') == std::string::npos)
        return _("--work needs a title or a letter");
    c.results.work = v;
    return "";
}

// The number comes back in hundredths, so 0 to 10000 stands for 0 to 100 and a remainder means
// decimals: 25 gives 2500 and is stored as 25, while 7.5 gives 750, leaves 50 and is refused.
std::string setWeight(ListCommand& c, const std::string& v) {
    long n = 0;
    if (!parseHundredths(v, n) || n < 0 || n > 10000 || n % 100 != 0)
        return fill(_("--weight must be a whole number from 0 to 100, not {1}"), {v});
    c.results.weight = static_cast<int>(n / 100);
    return "";
}

std::string setDate(ListCommand& c, const std::string& v) {
    // Year 0 is how the parser reports a text that is no date it takes.
    SheetDate d = parseSheetDate(v);
    if (d.year == 0)
        return fill(_("--date must be a date from 1980 to 2079 as dd-mm-yyyy, not {1}"), {v});
    // Stored as text in the form of a list's date, not as typed. An empty date keeps meaning that
    // none was given, which checkImport relies on.
    c.results.date = listDateText(d);
    return "";
}

std::string setPoints(ListCommand& c, const std::string& v) {
    long n = 0;
    // Decimals are allowed: 37.5 points is kept as 3750. Zero is refused because the grade is
    // worked out by dividing by the maximum, and because checkImport reads 0 as no --points.
    if (!parseHundredths(v, n) || n <= 0)
        return fill(_("--points must be the most points of the test, above 0, not {1}"), {v});
    c.results.maxPoints = n;
    return "";
}

std::string setNTerm(ListCommand& c, const std::string& v) {
    long n = 0;
    // -1000 to 1000 in hundredths is -10 to 10, so 1.3 is kept as 130.
    if (!parseHundredths(v, n) || n < -1000 || n > 1000)
        return fill(_("--n-term must be a number from -10 to 10, not {1}"), {v});
    c.results.nTerm = n;
    // The value cannot show whether the option was given, as 0 is a norm term too and the default
    // counts as one; checkImport needs this flag to know.
    c.results.nTermGiven = true;
    return "";
}

std::string setCesuur(ListCommand& c, const std::string& v) {
    long n = 0;
    // As zero is refused, a cesuur above 0 is by itself the sign that the option was given, and no
    // separate flag is needed.
    if (!parseHundredths(v, n) || n <= 0)
        return fill(_("--cesuur must be the points that give 5.5, above 0, not {1}"), {v});
    c.results.cesuur = n;
    return "";
}

// Taken without a check: the text may be a header or a column number, and which column it means
// depends on the FILE, which has not been read yet.
std::string setGradeColumn(ListCommand& c, const std::string& v) {
    c.results.gradeColumn = v;
    return "";
}

// Rows with .set go through a function that can refuse the value, rows with .flag name the bool to
// switch on. The column and sheet options come from sharedOption, so they are spelled the same
// here as in the other commands that list them.
constexpr OptionRow importOptions[] = {
    {.name = "--work", .set = setWork},
    {.name = "--weight", .set = setWeight},
    {.name = "--date", .set = setDate},
    {.name = "--points", .set = setPoints},
    {.name = "--n-term", .set = setNTerm},
    {.name = "--cesuur", .set = setCesuur},
    {.name = "--grade-column", .set = setGradeColumn},
    sharedOption::nameColumn,
    sharedOption::numberColumn,
    sharedOption::classColumn,
    sharedOption::sheet,
    {.name = "--dry-run", .flag = &ListCommand::dryRun},
    sharedOption::force,
    {.name = "--keep-list", .flag = &ListCommand::keepList},
};

std::string checkImport(ListCommand& c) {
    const ResultsOptions& r = c.results;
    // Has to come first: the operands are LIST and FILE by position, and one too few or too many
    // would shift what the rest is about.
    if (c.args.size() != 2)
        return _("import needs a LIST and a FILE (try 'kwanto-list import --help')");
    // Without --work the FILE is an export, whose rows and columns are known, so options that
    // describe a results file are refused rather than ignored. The weight is tested with >= 0
    // because 0 is a weight one can give. --sheet and --points are left out of the test, as they
    // also serve an export.
    if (r.work.empty() && (r.weight >= 0 || !r.date.empty() || !r.gradeColumn.empty() ||
                           !c.nameColumn.empty() || !c.numberColumn.empty() ||
                           !c.classColumn.empty()))
        return _("--weight, --date and the column options are for a results file, with "
                 "--work TITLE");
    // maxPoints is 0 until --points is given. The norm term and the cesuur both turn points into a
    // grade, so neither means anything in a column of grades.
    if (r.nTermGiven && r.maxPoints == 0)
        return _("--n-term needs --points MAX");
    // Comes before the comparison with the maximum below; in the other order a missing --points
    // would be told as a cesuur that is too high.
    if (r.cesuur > 0 && r.maxPoints == 0)
        return _("--cesuur needs --points MAX");
    if (r.cesuur > 0 && r.nTermGiven)
        return _("--cesuur and --n-term exclude each other: give one");
    // Both are in hundredths. With --points 40 a cesuur of 22 passes (2200 against 4000) and 40 is
    // refused: above the cesuur the grade is divided by MAX - C, which would be zero.
    if (r.cesuur > 0 && r.cesuur >= r.maxPoints)
        return _("--cesuur must lie below --points MAX");
    // The two settle the same conflict in opposite ways, one for the spreadsheet's value and one
    // for the list's.
    if (c.force && c.keepList)
        return _("--force and --keep-list exclude each other: give one");
    return "";
}

// The file of an import, a workbook likewise; standard input can be read
// only once, so whatever comes there is read in the full one.
bool importNeedsFull(const ListCommand& c) {
    // The count is tested first, as args[1] exists only then. "-" is answered before isZipFile is
    // asked, so standard input is not touched here and all of it is left for the import itself.
    return c.args.size() == 2 && (c.args[1] == "-" || isZipFile(c.args[1]));
}

} // namespace

// fileOperand counts from 0, like args: 1 is FILE, the operand that importNeedsFull looks at.
extern constinit const CommandRow importCommand = {
    .name = "import",
    .command = Subcommand::importList,
    .help = importHelp,
    .options = importOptions,
    .check = checkImport,
    .run = runImport,
    .needsFull = importNeedsFull,
    .fileOperand = 1,
};
