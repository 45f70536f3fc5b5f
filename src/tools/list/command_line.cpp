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

// The words after the subcommand: operands, "--", --help, and the options of
// its row in their three forms (OptionRow); the row's check follows.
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
    const CommandRow* row = findCommand(name);
    if (row == nullptr) {
        fail(fill(_("unknown command {1} (try 'kwanto-list --help')"), {quoted(name)}));
        return c;
    }
    c.command = row->command;
    c.words.assign(argv + i, argv + argc);

    bool operandsOnly = false;
    // An option whose value may be left out that took the next word as it.
    std::string ListCommand::* borrowed = nullptr;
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
        const OptionRow* option = findOption(*row, key);
        if (option == nullptr) {
            fail(fill(_("unknown option {1} for '{2}' (try 'kwanto-list {2} --help')"),
                      {quoted(a), name}));
            continue;
        }
        if (option->flag != nullptr && option->text == nullptr) {
            if (hasValue)
                fail(fill(_("{1} takes no value"), {option->name}));
            c.*option->flag = true;
            continue;
        }
        if (option->flag != nullptr) {
            // The value may be left out: the next word, unless it is an
            // option; when it was the only operand it is that after all.
            c.*option->flag = true;
            if (hasValue) {
                c.*option->text = std::string(value);
            } else if (i + 1 < argc && argv[i + 1][0] != '-') {
                c.*option->text = argv[++i];
                borrowed = option->text;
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
        if (option->text != nullptr)
            c.*option->text = std::string(value);
        else if (std::string why = option->set(c, std::string(value)); !why.empty())
            fail(why);
    }
    if (borrowed != nullptr && c.args.empty()) {
        c.args.push_back(c.*borrowed);
        (c.*borrowed).clear();
    }
    if (c.help || !c.error.empty())
        return c;
    if (std::string why = row->check(c); !why.empty())
        fail(why);
    return c;
}
