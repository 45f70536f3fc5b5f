// kwanto-list: makes a grade list for a new class from the school's roster,
// adds students, exports the grades and averages as CSV or XLSX, brings an
// edited export or a results file back in (import), writes the grade report
// as a PDF or prints it (report), shows the whole class as a table and checks
// lists made by hand. The work is done by the program's own reader, writer
// and averages (list_commands.h, import_command.cpp, report_command.h); this
// is the command line, read by the subcommands' rows (command_table.h).

#include <filesystem>
#include <iostream>
#include <string>

#include "files/platform_settings.h"
#include "files/system_log.h"
#include "i18n/messages.h"
#include "tools/list/command_line.h"
#include "tools/list/command_table.h"
#include "tools/list/hand_off.h"
#include "tools/list/text/messages.h"

namespace {

// Rosters and outputs are named from the folder the command was started in;
// the commands move to a list's folder to read it.
std::string absolute(const std::string& path) {
    if (path.empty() || path == "-" || path[0] == '/')
        return path;
    std::error_code e;
    std::filesystem::path p = std::filesystem::absolute(path, e);
    return e ? path : p.string();
}

} // namespace

int main(int argc, char** argv) {
    openSystemLog("kwanto-list");
    startMessages();
    rememberCommandLine(argc, argv);
    ListCommand c = parseListCommand(argc, argv);
    if (!c.error.empty()) {
        tell(c.error);
        return 2;
    }
    if (c.version) {
        std::cout << "kwanto-list " KWANTO_VERSION "\n";
        return 0;
    }
    if (c.help) {
        std::cout << helpText(c.command);
        return 0;
    }
    if (c.checkConfig) {
        std::cout.flush();
        return checkPlatformSettings("kwanto-list", stdout);
    }
    // Drive C: and the defaults of a new list may come from the configuration
    // files; one that is wrong is told with its file and line.
    if (std::string why; !loadPlatformSettings(why)) {
        tell(why);
        return 2;
    }
    if (needsFullCommand(c)) {
        handOff();
        return 1;
    }
    // Told by the executable that does the work, so that a handed-off
    // command tells it once.
    tellSettingsNotes("kwanto-list", stderr);
    const CommandRow& row = *commandRow(c.command);
    c.roster = absolute(c.roster);
    c.output = absolute(c.output);
    if (row.fileOperand >= 0 && c.args.size() > static_cast<std::size_t>(row.fileOperand))
        c.args[row.fileOperand] = absolute(c.args[row.fileOperand]);
    return row.run(c);
}
