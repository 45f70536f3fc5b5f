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
    {{}, "a command is needed: new, add, export, show, check, import, report or holders (try "
         "'kwanto-list --help')"},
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
    {{"import", "KLNE3B_.SDF"}, "import needs a LIST and a FILE (try 'kwanto-list import --help')"},
    {{"import", "KLNE3B_.SDF", "a.csv", "--points", "40"},
     "--weight, --date, --points, --n-term and the column options are for a results file, with "
     "--work TITLE"},
    {{"import", "L", "a.csv", "--work", "T3", "--n-term", "1.5"}, "--n-term needs --points MAX"},
    {{"import", "L", "a.csv", "--work", "T3", "--weight", "101"},
     "--weight must be a whole number from 0 to 100, not 101"},
    {{"import", "L", "a.csv", "--work", "T3", "--weight", "1.5"},
     "--weight must be a whole number from 0 to 100, not 1.5"},
    {{"import", "L", "a.csv", "--work", "T3", "--date", "31-02-2024"},
     "--date must be a date from 1980 to 2079 as dd-mm-yyyy, not 31-02-2024"},
    {{"import", "L", "a.csv", "--work", "T3", "--points", "0"},
     "--points must be the most points of the test, above 0, not 0"},
    {{"import", "L", "a.csv", "--work", "T3", "--points", "40", "--n-term", "x"},
     "--n-term must be a number from -10 to 10, not x"},
    {{"import", "L", "a.csv", "--dry-run=yes"}, "--dry-run takes no value"},
    {{"import", "L", "a.csv", "--work", " "}, "--work needs a title or a letter"},
    {{"import", "L", "a.csv", "--work", "T3", "--points", "40", "--n-term", "-0.5",
      "--grade-column", "3", "--date", "1-12-2023", "--weight", "2", "--force", "--dry-run"},
     ""},
    {{"report", "L"}, "report needs -o FILE.pdf or --print [QUEUE] (try 'kwanto-list report --help')"},
    {{"report", "-o", "x.pdf"}, "report needs one LIST (try 'kwanto-list report --help')"},
    {{"report", "L", "M", "-o", "x.pdf"}, "report needs one LIST (try 'kwanto-list report --help')"},
    {{"report", "L", "-o", "x.pdf", "--paper", "a5"}, "--paper must be a4 or letter, not 'a5'"},
    {{"report", "L", "--print="}, "--print=QUEUE needs the queue's name"},
    {{"report", "L", "-o", "x.pdf", "--name", "KLNE3B_.SDF"},
     "--name is for a LIST read from standard input (-)"},
    {{"report", "-", "-o", "x.pdf", "--name", "NE3B.SDF"},
     "--name 'NE3B.SDF' is no list file name such as KLNE3B_.SDF"},
    {{"report", "L", "--format", "csv", "-o", "x.pdf"},
     "unknown option '--format' for 'report' (try 'kwanto-list report --help')"},
    {{"report", "-", "--name", "klne3b_.sdf", "--paper=letter", "-o", "-", "--print"}, ""},
    {{"new", "ne", "3b", "-", "--school=Lyceum Oost", "--dir", "lists", "--cp437"}, ""},
    {{"add", "KLNE3B_.SDF", "--", "-Jan-"}, ""},
    {{"holders"}, ""},
    {{"holders", "klas3b", "/srv/klassen"}, ""},
    {{"holders", "--all"}, "unknown option '--all' for 'holders' (try 'kwanto-list holders --help')"},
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

TEST(ListCommandLine, ImportOptions) {
    ListCommand c = parse({"import", "KLNE3B_.SDF", "toets.csv", "--work=Toets 3", "--points",
                           "40", "--n-term", "-0,5", "--date", "1-12-2023", "--weight", "2",
                           "--name-column", "Leerling", "--sheet", "Blad2", "--dry-run"});
    EXPECT_EQ(Subcommand::importList, c.command);
    EXPECT_EQ("", c.error);
    EXPECT_EQ("Toets 3", c.results.work);
    EXPECT_EQ(4000, c.results.maxPoints);
    EXPECT_EQ(-50, c.results.nTerm);
    EXPECT_EQ(" 1/12/23", c.results.date);
    EXPECT_EQ(2, c.results.weight);
    EXPECT_EQ("Leerling", c.nameColumn);
    EXPECT_EQ("Blad2", c.sheet);
    EXPECT_TRUE(c.dryRun);
    EXPECT_FALSE(c.force);
}

// --print takes the next word as its QUEUE unless that word is the LIST.
TEST(ListCommandLine, ReportPrintQueue) {
    const struct {
        std::vector<std::string> args;
        const char* list;
        const char* queue;
    } cases[] = {
        {{"report", "KLNE3B_.SDF", "--print"}, "KLNE3B_.SDF", ""},
        {{"report", "--print", "KLNE3B_.SDF"}, "KLNE3B_.SDF", ""},
        {{"report", "KLNE3B_.SDF", "--print", "klas"}, "KLNE3B_.SDF", "klas"},
        {{"report", "--print", "klas", "KLNE3B_.SDF"}, "KLNE3B_.SDF", "klas"},
        {{"report", "--print=klas", "KLNE3B_.SDF"}, "KLNE3B_.SDF", "klas"},
        {{"report", "--print", "-o", "x.pdf", "KLNE3B_.SDF"}, "KLNE3B_.SDF", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ListCommand r = parse(c.args);
        EXPECT_EQ("", r.error);
        EXPECT_EQ(Subcommand::report, r.command);
        EXPECT_TRUE(r.print);
        EXPECT_EQ(std::vector<std::string>{c.list}, r.args);
        EXPECT_EQ(c.queue, r.queue);
    }
    ListCommand r = parse({"report", "-", "--name", "KLNE3B_.SDF", "-o", "out.pdf", "--paper",
                           "letter"});
    EXPECT_FALSE(r.print);
    EXPECT_EQ("out.pdf", r.output);
    EXPECT_EQ("letter", r.paper);
    EXPECT_EQ("KLNE3B_.SDF", r.listName);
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
                         Subcommand::exportList, Subcommand::show, Subcommand::check,
                         Subcommand::report}) {
        std::string text = helpText(s);
        EXPECT_EQ(0u, text.find("Usage: kwanto-list ")) << text;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
}

} // namespace
