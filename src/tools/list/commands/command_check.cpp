// kwanto-list check: its help and the check of its arguments (it has no
// options); the work is runCheck (list_commands.h).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/commands/list_commands.h"

namespace {

// Ties a help text, an argument check and runCheck together in one constant row, checkCommand,
// through which the rest of the program reaches this subcommand. N_ only marks the help for
// translation, so that it stays a compile-time constant.
constexpr const char* checkHelp = N_(
    "Usage: kwanto-list check LIST...\n"
    "Tell what kwanto will do with each LIST, in plain words with line numbers:\n"
    "a field longer than the list holds, more than 30 works or grades on a line,\n"
    "more than 40 students or a missing separator line (kwanto refuses the list),\n"
    "grades that count as no grade, a header text cut to 20 characters, a\n"
    "student line with fewer fields, a file in another code page,\n"
    "two students with the same name, and text that kwanto ignores.\n"
    "\n"
    "  --check-config  only check the settings (kwanto.conf) and exit\n"
    "  --help          show this help and exit\n"
    "\n"
    "Exit status: 0 when kwanto loads every LIST without loss, 1 when it would\n"
    "refuse one or lose something of it at the next save, 2 when a LIST cannot\n"
    "be read.\n");

// A returned message refuses the command line, no message accepts it. One LIST or more passes; no
// file is opened here, so a wrong name shows only in runCheck.
std::string checkCheck(ListCommand& c) {
    if (c.args.empty())
        return _("check needs a LIST (try 'kwanto-list check --help')");
    return "";
}

} // namespace

// A const at namespace scope is private to its file by default: extern makes the row visible to
// other files, and constinit has it filled before code in any of them runs.
extern constinit const CommandRow checkCommand = {
    .name = "check",
    .command = Subcommand::check,
    .help = checkHelp,
    .options = {},
    .check = checkCheck,
    .run = runCheck,
};
