// kwanto-list rescue: its help, its options and the check of its arguments;
// the work is runRescue (rescue_command.cpp).

#include "tools/list/command_table.h"

#include <string>

#include "i18n/messages.h"
#include "tools/list/commands/list_commands.h"

namespace {

// Describes the rescue command, which lists the rescue files of one list or, with --restore, takes
// one back. Its row joins the help, the options and the check to runRescue. Whether restore is
// empty separates the two forms, and the check uses that to refuse a --force that has nothing to
// act on. N_ only marks the help for translation, as a constant cannot be translated while it is
// initialised.
constexpr const char* rescueHelp =
    N_("Usage: kwanto-list rescue LIST\n"
       "  or:  kwanto-list rescue LIST --restore FILE\n"
       "List the rescue files of LIST: where kwanto kept the changes to it that it\n"
       "could not save in it (in ~/.local/state/kwanto/rescue, beside the list as a\n"
       "hidden .rescue file, or in /var/tmp/kwanto-UID), each with its time, whether\n"
       "it is newer than the list, and what it would change, as 'import' shows its\n"
       "changes. With --restore the rescue FILE is taken back into LIST, saved the\n"
       "safe way; the list as it was is its .BAK, and the rescue file stays.\n"
       "\n"
       "  --restore FILE  take the rescue file FILE back into the list\n"
       "  --force         take it back although the list was changed after the\n"
       "                  rescue was made, or would lose what it holds now\n"
       "  --check-config  only check the settings (kwanto.conf) and exit\n"
       "  --help          show this help and exit\n"
       "\n"
       "Exit status: 0 when the rescues are listed or the file is taken back, 1 when\n"
       "nothing was changed: FILE is no rescue file of LIST, the list was changed\n"
       "since, it is open in kwanto or another kwanto-list, or kwanto refuses it; 2\n"
       "for a wrong command line or a file that cannot be read.\n");

constexpr OptionRow rescueOptions[] = {
    {.name = "--restore", .text = &ListCommand::restore},
    sharedOption::force,
};

std::string checkRescue(ListCommand& c) {
    if (c.args.size() != 1)
        return _("rescue needs one LIST (try 'kwanto-list rescue --help')");
    // Listing changes nothing, so --force alone is refused rather than ignored: "rescue LIST
    // --force" stops here, while "rescue LIST --restore FILE --force" passes.
    if (c.force && c.restore.empty())
        return _("--force is for --restore FILE (try 'kwanto-list rescue --help')");
    return "";
}

} // namespace

// A const object at namespace scope is private to its source file unless declared extern;
// constinit has it ready before any code runs.
extern constinit const CommandRow rescueCommand = {
    .name = "rescue",
    .command = Subcommand::rescue,
    .help = rescueHelp,
    .options = rescueOptions,
    .check = checkRescue,
    .run = runRescue,
};
