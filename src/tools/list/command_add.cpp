// kwanto-list add: its help, its options and the check of its arguments; the
// work is runAdd (list_commands.h).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/list_commands.h"
#include "tools/list/tables/table_file.h"

namespace {

// Offers one subcommand to the table as data. The parser fills a ListCommand through the option
// rows, then calls checkAdd if no word was wrong and neither help nor a settings check was asked
// for. addNeedsFull and runAdd take that same ListCommand, the one thing the functions share. N_()
// marks the help text; helpText translates it when shown.
constexpr const char* addHelp = N_(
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
    "  --check-config  only check the settings (kwanto.conf) and exit\n"
    "  --help         show this help and exit\n"
    "\n"
    "Exit status: 0 when the students are added, 1 when nothing was changed: the\n"
    "list is open in kwanto or another kwanto-list, would hold more than 40\n"
    "students, would lose what it holds, or kwanto refuses it; 2 for a wrong\n"
    "command line or a file that cannot be read.\n");

constexpr OptionRow addOptions[] = {
    {.name = "--roster", .text = &ListCommand::roster},
    sharedOption::nameColumn,
    sharedOption::numberColumn,
    sharedOption::classColumn,
    sharedOption::sheet,
    sharedOption::force,
};

std::string checkAdd(ListCommand& c) {
    const std::size_t n = c.args.size();
    // Has to come first: with no operands, the tests below for one and for more than one would
    // both let the command through.
    if (n < 1)
        return _("add needs a LIST (try 'kwanto-list add --help')");
    if (n == 1 && c.roster.empty())
        return _("add needs NAMEs or --roster FILE (try 'kwanto-list add --help')");
    // LIST counts as an operand, so 'add L Jan --roster r.csv' has n = 2 and stops here. What
    // passes has one source of students.
    if (n > 1 && !c.roster.empty())
        return _("add takes NAMEs or --roster FILE, not both");
    return "";
}

// A roster that is a workbook (or a ZIP to be refused as none).
bool addNeedsFull(const ListCommand& c) {
    // The empty test goes first, so isZipFile is not asked about an empty path when NAMEs were
    // given.
    return !c.roster.empty() && isZipFile(c.roster);
}

} // namespace

extern constinit const CommandRow addCommand = {
    .name = "add",
    .command = Subcommand::add,
    .help = addHelp,
    .options = addOptions,
    .check = checkAdd,
    .run = runAdd,
    .needsFull = addNeedsFull,
};
