#include "tools/list/command_table.h"

#include <cstring>

#include "gradelist/list_name.h"

// Each in the file of its subcommand (command_new.cpp ...).
extern const CommandRow newCommand, addCommand, exportCommand, showCommand, checkCommand,
    importCommand, reportCommand, overviewCommand, rescueCommand, holdersCommand;

namespace {

// Every subcommand, in the order of the overview (kwanto-list --help).
constexpr const CommandRow* commands[] = {
    &newCommand,     &addCommand,    &exportCommand,   &showCommand,   &checkCommand,
    &importCommand,  &reportCommand, &overviewCommand, &rescueCommand, &holdersCommand,
};

// Taken by every subcommand, as --help is.
constexpr OptionRow everyCommand[] = {
    // Checks the settings that the command would read, and runs nothing.
    {.name = "--check-config", .flag = &ListCommand::checkConfig},
};
constexpr std::span<const OptionRow> forEveryCommand = everyCommand;

} // namespace

const CommandRow* findCommand(std::string_view name) {
    for (const CommandRow* row : commands)
        if (name == row->name)
            return row;
    return nullptr;
}

const CommandRow* commandRow(Subcommand command) {
    for (const CommandRow* row : commands)
        if (row->command == command)
            return row;
    return nullptr;
}

std::span<const OptionRow> everyCommandOptions() {
    return forEveryCommand;
}

bool isValidCode(std::string_view code, std::size_t width) {
    if (code.empty() || code.size() > width)
        return false;
    for (char c : code)
        if (c < 32 || c > 126 || std::strchr(",*?\"<>|:/\\.", c) != nullptr)
            return false;
    return true;
}

bool isListName(std::string_view name) {
    return isListFileName(name) && isValidCode(name.substr(2, 5), 5);
}

std::string quoted(std::string_view text) {
    std::string q = "'";
    for (char c : text)
        q += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    return q + "'";
}
