// kwanto-list show: its help and the check of its arguments (it has no
// options); the work is runShow (list_commands.h).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/commands/list_commands.h"

namespace {

// Describes the show command, which prints one class as a table, through a row that joins its help
// and its check to runShow. The command has no option rows of its own, so the check has only the
// number of lists to judge.
constexpr const char* showHelp = N_(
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
    "  --check-config  only check the settings (kwanto.conf) and exit\n"
    "  --help          show this help and exit\n"
    "\n"
    "Exit status: 0 when the table is shown, 1 when kwanto refuses the list,\n"
    "2 for a wrong command line or a file that cannot be read.\n");

std::string checkShow(ListCommand& c) {
    // runShow reads args[0] without looking at the count, so an empty command line must stop here.
    // Two lists are refused as well, since only the first would be shown.
    if (c.args.size() != 1)
        return _("show needs one LIST (try 'kwanto-list show --help')");
    return "";
}

} // namespace

// needsPdf is not named, so it keeps the default of the row, unlike in the report command.
extern constinit const CommandRow showCommand = {
    .name = "show",
    .command = Subcommand::show,
    .help = showHelp,
    .options = {},
    .check = checkShow,
    .run = runShow,
};
