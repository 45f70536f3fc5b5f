#include "tools/list/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ListCommand parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kwanto-list");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return parseListCommand(static_cast<int>(argv.size()), argv.data());
}

const struct {
    std::vector<std::string> args;
    const char* error; // "" when the command line is good
} errorCases[] = {
    {{}, "a command is needed: new, add, export, show or check (try 'kwanto-list --help')"},
    {{"remove"}, "unknown command 'remove' (try 'kwanto-list --help')"},
    {{"--frobnicate"}, "unknown option '--frobnicate' (try 'kwanto-list --help')"},
    {{"new", "NE"}, "new needs SUBJECT and CLASS and at most a ROSTER (try 'kwanto-list new --help')"},
    {{"new", "NEW", "3B"},
     "the subject 'NEW' must be 1 or 2 letters or digits, as typed in kwanto's list choice"},
    {{"new", "NE", "3/B"},
     "the class '3/B' must be 1 to 3 letters or digits, as typed in kwanto's list choice"},
    {{"new", "NE", "3B", "--school", "Oost, Noord"}, "--school: a list's text cannot hold a comma"},
    {{"new", "NE", "3B", "--school"}, "--school needs a value"},
    {{"new", "NE", "3B", "--output", "x"},
     "unknown option '--output' for 'new' (try 'kwanto-list new --help')"},
    {{"new", "NE", "3B", "r.csv", "--cp437=yes"}, "--cp437 takes no value"},
    {{"add", "KLNE3B_.SDF"}, "add needs NAMEs or --roster FILE (try 'kwanto-list add --help')"},
    {{"add", "KLNE3B_.SDF", "Jan", "--roster", "r.csv"}, "add takes NAMEs or --roster FILE, not both"},
    {{"export", "KLNE3B_.SDF", "--format", "ods"}, "--format must be csv, csv-nl or xlsx, not 'ods'"},
    {{"export", "KLNE3B_.SDF", "-o", "grades.ods"},
     "the format of 'grades.ods' is not known from its name: give --format csv, csv-nl or xlsx"},
    {{"export", "A", "B"}, "export needs one LIST (try 'kwanto-list export --help')"},
    {{"show"}, "show needs one LIST (try 'kwanto-list show --help')"},
    {{"check"}, "check needs a LIST (try 'kwanto-list check --help')"},
    {{"show", "KL\x1b[2J"}, ""},
    {{"new", "ne", "3b", "-", "--school=Lyceum Oost", "--dir", "lists", "--cp437"}, ""},
    {{"add", "KLNE3B_.SDF", "--", "-Jan-"}, ""},
};

TEST(ListCommandLine, OneLineForEveryWrongCommandLine) {
    for (const auto& c : errorCases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(c.error, parse(c.args).error);
    }
}

TEST(ListCommandLine, OptionsAndOperands) {
    ListCommand n = parse({"new", "ne", "3b", "-", "--school=Lyceum Oost", "--teacher", "BER",
                           "--dir", "lists", "--cp437"});
    EXPECT_EQ(Subcommand::newList, n.command);
    EXPECT_EQ((std::vector<std::string>{"ne", "3b", "-"}), n.args);
    EXPECT_EQ("Lyceum Oost", n.headerTexts[0]);
    EXPECT_EQ("", n.headerTexts[1]);
    EXPECT_EQ("BER", n.headerTexts[2]);
    EXPECT_EQ("lists", n.dir);
    EXPECT_TRUE(n.cp437);

    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "-Jan-"}),
              parse({"add", "KLNE3B_.SDF", "--", "-Jan-"}).args);
    EXPECT_EQ("r.csv", parse({"add", "L", "--roster", "r.csv"}).roster);
}

TEST(ListCommandLine, ExportFormatFromTheName) {
    EXPECT_EQ("csv", parse({"export", "L"}).format);
    EXPECT_EQ("csv", parse({"export", "L", "-o", "-"}).format);
    EXPECT_EQ("csv", parse({"export", "L", "-o", "Cijfers.CSV"}).format);
    EXPECT_EQ("xlsx", parse({"export", "L", "--output=c.xlsx"}).format);
    EXPECT_EQ("csv-nl", parse({"export", "L", "-o", "c.csv", "--format", "csv-nl"}).format);
    EXPECT_EQ("xlsx", parse({"export", "L", "--format", "xlsx"}).format);
}

TEST(ListCommandLine, HelpAndVersion) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    ListCommand h = parse({"export", "--help"});
    EXPECT_TRUE(h.help);
    EXPECT_EQ("", h.error);
    EXPECT_EQ(Subcommand::exportList, h.command);
    for (Subcommand s : {Subcommand::none, Subcommand::newList, Subcommand::add,
                         Subcommand::exportList, Subcommand::show, Subcommand::check}) {
        std::string text = helpText(s);
        EXPECT_EQ(0u, text.find("Usage: kwanto-list ")) << text;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
}

} // namespace
