// kwanto-list add: its help, its options and the check of its arguments; the
// work is runAdd (list_commands.h).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/commands/list_commands.h"
#include "tools/list/tables/table_file.h"

namespace {

// Describes the subcommand as a row of data, in which arguments are checked in two stages. While
// the words are read, setNumber trims and validates a label by itself; once all are read without
// error, checkAdd judges the operands, roster and label together. Both return an empty string for
// success or the message that the parser keeps as the command's error. addNeedsFull and runAdd
// then work from the same ListCommand.
constexpr const char* addHelp = N_(
    "Usage: kwanto-list add LIST NAME...\n"
    "  or:  kwanto-list add LIST NAME --number N\n"
    "  or:  kwanto-list add LIST --roster FILE\n"
    "Add students with no grades to the end of LIST. A NAME gets the label N of\n"
    "--number, else the number after the list's highest label of up to three\n"
    "digits (1, 2, 3 ...), or the number of students plus one where no label is\n"
    "such a number (a school's student numbers are never made up); each label\n"
    "given is told. The students of a roster (as for 'new'; - is standard\n"
    "input) get their student numbers where the roster has them.\n"
    "The list is saved the safe way: the old file stays whole until the new one\n"
    "is written.\n"
    "\n"
    "Where the list holds something that kwanto would not write back (what\n"
    "'kwanto-list check' reports as lost: a text longer than its field, more\n"
    "than 30 works, notes after the closing line...), nothing is changed and\n"
    "each such thing is told, unless --force is given; the list as it was is\n"
    "then kept as its .BAK, which a later add that loses nothing leaves alone.\n"
    "\n"
    "  --number N     the label of the one NAME: the student number, of at most\n"
    "                 20 characters and no other student's label\n"
    "  --roster FILE  the students of a roster; with a class column the rows of\n"
    "                 the list's class\n"
    "  --name-column, --number-column, --class-column COLUMN, --sheet NAME\n"
    "                 which columns of the roster, as for 'new'\n"
    "  --force        write the list even where it loses what it holds now\n"
    "  --check-config  only check the settings (kwanto.conf) and exit\n"
    "  --help         show this help and exit\n"
    "\n"
    "Exit status: 0 when the students are added, 1 when nothing was changed: the\n"
    "list is open in kwanto or another kwanto-list, would hold more than 40\n"
    "students, has a student of the label N already, would lose what it holds,\n"
    "or kwanto refuses it; 2 for a wrong command line or a file that cannot be\n"
    "read.\n");

std::string setNumber(ListCommand& c, const std::string& v) {
    // A view on v, so trimming moves its ends without copying; v outlives it.
    std::string_view n(v);
    // Only spaces are trimmed. A tab at either end stays in the view and is refused below.
    while (!n.empty() && n.front() == ' ')
        n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ')
        n.remove_suffix(1);
    // Refusing a blank value here lets checkAdd take an empty c.number to mean that the option was
    // not given.
    if (n.empty())
        return _("--number needs the student's number");
    // Measured after trimming, so 20 digits with a space on each side still pass, while '12,3' and
    // '---1' do not. The message quotes the value as typed.
    if (n.size() > 20 || n.starts_with("---") || n.find_first_of("\t\r\n,") != n.npos)
        return fill(_("--number must be a label of at most 20 characters, not {1}"),
                    {quoted(v)});
    // Reached only by a valid label, so a refused value leaves the field as it was.
    c.number = std::string(n);
    return "";
}

// --number goes through a setter, so a bad label is reported during parsing and checkAdd is then
// not called.
constexpr OptionRow addOptions[] = {
    {.name = "--roster", .text = &ListCommand::roster},
    {.name = "--number", .set = setNumber},
    sharedOption::nameColumn,
    sharedOption::numberColumn,
    sharedOption::classColumn,
    sharedOption::sheet,
    sharedOption::force,
};

std::string checkAdd(ListCommand& c) {
    const std::size_t n = c.args.size();
    // Without this test, a command with neither operands nor --number would pass all the others.
    if (n < 1)
        return _("add needs a LIST (try 'kwanto-list add --help')");
    if (n == 1 && c.roster.empty())
        return _("add needs NAMEs or --roster FILE (try 'kwanto-list add --help')");
    if (n > 1 && !c.roster.empty())
        return _("add takes NAMEs or --roster FILE, not both");
    // n counts LIST too, so 2 means exactly one NAME. This stops 'add L Jan Piet --number 5' (n =
    // 3) and also 'add L --roster r.csv --number 5' (n = 1), which the tests above let through.
    if (!c.number.empty() && n != 2)
        return _("--number is the label of one NAME: give exactly one");
    return "";
}

// A roster that is a workbook (or a ZIP to be refused as none).
bool addNeedsFull(const ListCommand& c) {
    // With NAMEs the roster is empty, and the first test spares isZipFile an empty path.
    return !c.roster.empty() && isZipFile(c.roster);
}

} // namespace

// extern gives the const row external linkage, which the table needs to take its address;
// constinit has the compiler reject an initializer that is not constant.
extern constinit const CommandRow addCommand = {
    .name = "add",
    .command = Subcommand::add,
    .help = addHelp,
    .options = addOptions,
    .check = checkAdd,
    .run = runAdd,
    .needsFull = addNeedsFull,
};
