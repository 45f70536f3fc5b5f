#include "tools/list/command_line.h"

#include <string_view>

#include "i18n/messages.h"
#include "tools/list/command_table.h"

namespace {

// The overview: kwanto-list --help. Each subcommand's own help is its row's.
constexpr const char* overview = N_(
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
    "  overview PATH...            every subject of a class side by side, with the\n"
    "                              shortfalls and the promotion norm\n"
    "  rescue LIST                 the rescue files of a list, and one taken back\n"
    "  holders [DIR]...            who has which list of the folders open\n"
    "\n"
    "  --check-config  check the settings: every configuration file of kwanto\n"
    "                  and the environment; each problem is shown with its file\n"
    "                  and line, the exit status is 0 when there is none, else 2\n"
    "  --help          show this help, or a command's help after the command\n"
    "  --version       show the name and version and exit\n"
    "\n"
    "A LIST is a grade list file such as KLNE3B_.SDF, named as kwanto's list\n"
    "choice names it: KL, the subject, the class and .SDF. The lists and\n"
    "everything in them are Dutch, as kwanto writes them.\n"
    "\n"
    "Exit status: 0 when the command did its work, 1 when it refused (the list\n"
    "exists, is open in kwanto, would become too large, or would lose\n"
    "something), 2 for a wrong command line or a file that cannot be read.\n"
    "See kwanto-list(1).\n");

// The option of the command by the name typed, or nullptr.
const OptionRow* findOption(const CommandRow& command, std::string_view key) {
    for (std::span<const OptionRow> options : {command.options, everyCommandOptions()})
        for (const OptionRow& o : options)
            if (key == o.name)
                return &o;
    return nullptr;
}

} // namespace

const char* helpText(Subcommand command) {
    const CommandRow* row = commandRow(command);
    return row != nullptr ? _(row->help) : _(overview);
}

namespace {

// Keeps the first wrong thing of a command line: the one line it prints.
void fail(ListCommand& c, std::string message) {
    if (c.error.empty())
        c.error = std::move(message);
}

// The words before the subcommand's: its row, or nullptr when they are
// --help, --version or wrong.
const CommandRow* subcommandOf(int argc, char** argv, ListCommand& c) {
    // Options before the command: only --help, --version and --check-config.
    if (argc > 1 && argv[1][0] == '-') {
        std::string_view a = argv[1];
        if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--version")
            c.version = true;
        else if (a == "--check-config")
            c.checkConfig = true;
        else
            fail(c, fill(_("unknown option {1} (try 'kwanto-list --help')"), {quoted(a)}));
        return nullptr;
    }
    if (argc <= 1) {
        fail(c, _("a command is needed: new, add, export, show, check, import, report, overview, "
                  "rescue or holders (try 'kwanto-list --help')"));
        return nullptr;
    }
    const CommandRow* row = findCommand(argv[1]);
    if (row == nullptr)
        fail(c, fill(_("unknown command {1} (try 'kwanto-list --help')"), {quoted(argv[1])}));
    return row;
}

// Takes the option argv[i] of the subcommand, in one of the forms of
// OptionRow, with its value (--dir=DIR, or --dir DIR: then i moves on to
// the value). borrowed is set when a value that may be left out took the
// next word.
void takeOption(const CommandRow& row, int argc, char** argv, int& i, ListCommand& c,
                std::string ListCommand::*& borrowed) {
    std::string_view a = argv[i], key = a, value;
    bool hasValue = false;
    if (std::size_t eq = a.find('='); eq != std::string_view::npos && a.substr(0, 2) == "--") {
        key = a.substr(0, eq);
        value = a.substr(eq + 1);
        hasValue = true;
    }
    const OptionRow* option = findOption(row, key);
    if (option == nullptr) {
        fail(c, fill(_("unknown option {1} for '{2}' (try 'kwanto-list {2} --help')"),
                     {quoted(a), row.name}));
        return;
    }
    if (option->flag != nullptr && option->text == nullptr) {
        if (hasValue)
            fail(c, fill(_("{1} takes no value"), {option->name}));
        c.*option->flag = true;
        return;
    }
    if (option->flag != nullptr) {
        // The value may be left out: the next word, unless it is an option;
        // when it was the only operand it is that after all (parseListCommand).
        c.*option->flag = true;
        if (hasValue) {
            c.*option->text = std::string(value);
        } else if (i + 1 < argc && argv[i + 1][0] != '-') {
            c.*option->text = argv[++i];
            borrowed = option->text;
        }
        return;
    }
    if (!hasValue) {
        if (i + 1 >= argc) {
            fail(c, fill(_("{1} needs a value"), {option->name}));
            return;
        }
        value = argv[++i];
    }
    if (option->text != nullptr)
        c.*option->text = std::string(value);
    else if (std::string why = option->set(c, std::string(value)); !why.empty())
        fail(c, why);
}

} // namespace

// The subcommand, then its words: operands, "--" (operands only after it),
// --help, and the options of its row; then the row's check.
ListCommand parseListCommand(int argc, char** argv) {
    ListCommand c;
    const CommandRow* row = subcommandOf(argc, argv, c);
    if (row == nullptr)
        return c;
    c.command = row->command;
    c.words.assign(argv + 2, argv + argc);

    bool operandsOnly = false;
    // An option whose value may be left out that took the next word as it.
    std::string ListCommand::* borrowed = nullptr;
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        if (operandsOnly || a == "-" || a.empty() || a[0] != '-')
            c.args.emplace_back(a);
        else if (a == "--")
            operandsOnly = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else
            takeOption(*row, argc, argv, i, c, borrowed);
    }
    if (borrowed != nullptr && c.args.empty()) {
        c.args.push_back(c.*borrowed);
        (c.*borrowed).clear();
    }
    // A check of the settings does not run the command: its operands need
    // not be whole.
    if (c.help || c.checkConfig || !c.error.empty())
        return c;
    if (std::string why = row->check(c); !why.empty())
        fail(c, why);
    return c;
}
