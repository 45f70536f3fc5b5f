// kwanto-list new: its help, its options and the check of its arguments; the
// work is runNew (list_commands.h).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/commands/list_commands.h"
#include "tools/list/tables/table_file.h"

namespace {

// Checks the command line for a new grade list, so that runNew starts with a subject and a class
// that can form a file name. The option rows store the header texts, the folder and the roster's
// columns in the ListCommand without judging them; checkNew then goes through operands and texts
// and reports the first thing wrong. newNeedsFull looks at the roster's content to see whether it
// is a workbook. The three header options hang together by position: name, setter and stored text
// share one index.
constexpr const char* newHelp = N_(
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
    "  --check-config  only check the settings (kwanto.conf) and exit\n"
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

// The list's three header texts, in the order of the header lines.
constexpr const char* headerOptions[3] = {"--school", "--course", "--teacher"};

// The index is a template argument because a setter gets only the command and the value and could
// not tell which of the three options called it. Each k makes a function of its own. The text is
// stored as given; a comma in it is refused later, by checkNew.
template <int k>
std::string setHeaderText(ListCommand& c, const std::string& value) {
    c.headerTexts[k] = value;
    return "";
}

// The index of the name and that of the setter must be the same in each of the first three rows,
// else a school would end up in the place of the course or the teacher.
constexpr OptionRow newOptions[] = {
    {.name = headerOptions[0], .set = setHeaderText<0>},
    {.name = headerOptions[1], .set = setHeaderText<1>},
    {.name = headerOptions[2], .set = setHeaderText<2>},
    {.name = "--dir", .text = &ListCommand::dir},
    {.name = "--cp437", .flag = &ListCommand::cp437},
    sharedOption::nameColumn,
    sharedOption::numberColumn,
    sharedOption::classColumn,
    sharedOption::sheet,
};

// Collects one message in why instead of returning at each test; every later step first looks
// whether why is still empty, so the first problem is the one told. Nothing in c is changed.
std::string checkNew(ListCommand& c) {
    const std::size_t n = c.args.size();
    std::string why;
    // Guards the reads of args[0] and args[1] below: they happen only in the else branches, when
    // at least two operands are there.
    if (n < 2 || n > 3)
        why = _("new needs SUBJECT and CLASS and at most a ROSTER (try 'kwanto-list new --help')");
    else if (!isValidCode(c.args[0], 2))
        why = fill(_("the subject {1} must be 1 or 2 letters or digits, as typed in kwanto's "
                     "list choice"),
                   {quoted(c.args[0])});
    else if (!isValidCode(c.args[1], 3))
        why = fill(_("the class {1} must be 1 to 3 letters or digits, as typed in kwanto's "
                     "list choice"),
                   {quoted(c.args[1])});
    // The loop stops at the first text with a comma, and does not start when an operand was
    // already refused. Length is not tested here: "Lyceum, Delft" is refused for its comma, a text
    // of 30 characters passes this check.
    for (int k = 0; k < 3 && why.empty(); ++k)
        if (c.headerTexts[k].find(',') != std::string::npos)
            why = fill(_("{1}: a list's text cannot hold a comma"), {headerOptions[k]});
    // The default folder must therefore be a non-empty text, or every call without --dir would end
    // here. Whether the folder exists is not looked at.
    if (why.empty() && c.dir.empty())
        why = _("--dir needs a directory");
    return why;
}

// A roster that is a workbook (or a ZIP to be refused as none).
bool newNeedsFull(const ListCommand& c) {
    // The roster is the optional third operand, so without one there is nothing to look at and the
    // answer is false. The content counts, not the extension: a workbook saved under another name
    // is still found.
    return c.args.size() == 3 && isZipFile(c.args[2]);
}

} // namespace

// fileOperand 2 is ROSTER, counted from 0 as in args. It may lie past the end, since a call with
// only SUBJECT and CLASS is valid too.
extern constinit const CommandRow newCommand = {
    .name = "new",
    .command = Subcommand::newList,
    .help = newHelp,
    .options = newOptions,
    .check = checkNew,
    .run = runNew,
    .needsFull = newNeedsFull,
    .fileOperand = 2,
};
