#include "tools/list/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The subcommands that the overview lists under "Commands:".
std::vector<std::string> overviewCommands() {
    std::istringstream in(helpText(Subcommand::none));
    std::vector<std::string> names;
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Commands:") {
            inList = true;
        } else if (inList && line.empty()) {
            break;
        } else if (inList && line.size() > 2 && line[2] != ' ') {
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

// The options that a help text lists: the words that start with '-' on a
// line that starts with "  -" (not "  - ", an item of a list), before the
// blanks that lead to what the option does.
std::set<std::string> helpOptions(std::string_view help) {
    std::istringstream in{std::string(help)};
    std::set<std::string> options;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  -", 0) != 0 || line.rfind("  - ", 0) == 0)
            continue;
        std::istringstream words(line.substr(2, line.find("  ", 2) - 2));
        for (std::string w; words >> w;) {
            if (w.back() == ',')
                w.pop_back();
            if (w.size() > 1 && w[0] == '-' && w != "--help")
                options.insert(w);
        }
    }
    return options;
}

ListCommand parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kwanto-list");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return parseListCommand(static_cast<int>(argv.size()), argv.data());
}

bool takes(const CommandRow& row, std::string_view option) {
    for (std::span<const OptionRow> options : {row.options, everyCommandOptions()})
        for (const OptionRow& o : options)
            if (o.name == option)
                return true;
    return false;
}

// Every subcommand of the overview has its row, found by its name and by its
// Subcommand, with a help of its own that lists exactly its options (those
// that every subcommand takes included), and
// options of one name each, in one of the forms the parser knows.
TEST(CommandTable, EveryRowIsWhole) {
    std::vector<std::string> names = overviewCommands();
    ASSERT_EQ(10u, names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const CommandRow* row = findCommand(name);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(row, commandRow(row->command));
        EXPECT_EQ(helpText(row->command), std::string_view(row->help));
        EXPECT_EQ(0u, std::string_view(row->help).find("Usage: kwanto-list " + name + " "));
        EXPECT_NE(nullptr, row->check);
        EXPECT_NE(nullptr, row->run);
        std::set<std::string> seen, listed = helpOptions(row->help);
        std::vector<OptionRow> options(row->options.begin(), row->options.end());
        options.insert(options.end(), everyCommandOptions().begin(), everyCommandOptions().end());
        for (const OptionRow& o : options) {
            SCOPED_TRACE(o.name);
            EXPECT_TRUE(seen.insert(o.name).second) << "twice in the row";
            EXPECT_NE(std::string::npos, std::string_view(row->help).find(o.name));
            bool valued = o.text != nullptr || o.set != nullptr;
            EXPECT_TRUE(o.flag != nullptr || valued);
            EXPECT_FALSE(o.text != nullptr && o.set != nullptr);
            EXPECT_FALSE(o.flag != nullptr && o.set != nullptr);
            // The parser takes it for this subcommand and for no other.
            std::vector<std::string> words = {name, o.name};
            if (valued)
                words.emplace_back("1");
            EXPECT_EQ(std::string::npos, parse(words).error.find("unknown option"));
            for (const std::string& other : names) {
                if (!takes(*findCommand(other), o.name)) {
                    EXPECT_NE(std::string::npos,
                              parse({other, o.name}).error.find("unknown option"))
                        << other;
                }
            }
        }
        EXPECT_EQ(listed, seen) << "the options of the help are not the row's";
    }
    EXPECT_EQ(nullptr, findCommand("remove"));
    EXPECT_EQ(nullptr, commandRow(Subcommand::none));
}

} // namespace
