/*
 * Checks how parseListCommand turns the words of a command line into a ListCommand, without
 * running any command. Each test passes its words to parse, which puts the program name in front,
 * and then looks at the fields of the result. A wrong command line is reported in the error field
 * as one line of text, and "" there means the line was accepted. A large table covers the
 * messages; the later tests cover the values that good options leave behind.
 */
#include "tools/list/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the argc and argv that main would receive. The words are taken by value because argv
// needs writable characters that this function owns.
ListCommand parse(std::vector<std::string> args) {
    // The name goes in before any pointer is taken: inserting moves the strings, and pointers
    // collected earlier would no longer be valid.
    args.insert(args.begin(), "kwanto-list");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return parseListCommand(static_cast<int>(argv.size()), argv.data());
}

// Each row gives the words after the program name and the exact message for them. Rows with ""
// stand beside the failing ones to fix the border of a rule: a --cesuur of 22 with 40 points is
// good, while 40 and 0 are refused because it must lie above 0 and below the maximum. Ranges
// differ by option: --weight takes 0 to 100, but each of --period-weights takes 1 to 99. A date
// must exist in the calendar, so 31-02-2024 is refused although its form is right.
const struct {
    std::vector<std::string> args;
    // Compared in full, so a change of wording in the parser needs the same change here. Messages
    // about missing or unknown words end in a hint naming the help to ask for, that of the
    // subcommand once one is known.
    const char* error; // "" when the command line is good
} errorCases[] = {
    {{}, "a command is needed: new, add, export, show, check, import, report, overview, rescue or holders (try "
         "'kwanto-list --help')"},
    {{"overview"}, "overview needs a LIST or a FOLDER, or --period NAME=FOLDER (try "
                   "'kwanto-list overview --help')"},
    {{"overview", "3b", "--period", "P1=p1"},
     "overview takes its lists from the PATHs or from --period, not both"},
    {{"overview", "--period", "P1"}, "--period needs NAME=FOLDER, not 'P1'"},
    {{"overview", "--period", "=p1"}, "--period needs NAME=FOLDER, not '=p1'"},
    {{"overview", "--period", "P/1=p1"},
     "--period: 'P/1' is no period's name (at most 12 characters, none of ,*?\"<>|:/\\.)"},
    {{"overview", "--period", "P1=a", "--period", "P1=b"}, "--period: the period 'P1' is given twice"},
    {{"overview", "--period", "P1=a", "--period", "P2=b", "--period-weights", "1,2,3"},
     "--period-weights gives 3 weights for 2 periods"},
    {{"overview", "--period", "P1=a", "--period-weights", "1,,2"},
     "--period-weights must be whole numbers 1 to 99 separated by commas, such as 1,1,2, not '1,,2'"},
    {{"overview", "--period", "P1=a", "--period-weights", "0"},
     "--period-weights must be whole numbers 1 to 99 separated by commas, such as 1,1,2, not '0'"},
    {{"overview", ".", "--norm-max-shortfall", "-1"},
     "--norm-max-shortfall must be a whole number 0 to 99, not '-1'"},
    {{"overview", ".", "--norm-core-max-shortfall", "x"},
     "--norm-core-max-shortfall must be a whole number 0 to 99, not 'x'"},
    {{"overview", ".", "--norm-min-average", "11"},
     "--norm-min-average must be a grade 1 to 10 with at most two decimals, not '11'"},
    {{"overview", ".", "--norm-core", "NED"},
     "--norm-core must be subject codes of one or two letters or digits, such as 'NE EN WI', "
     "not 'NED'"},
    {{"overview", ".", "-o", "klas.txt"},
     "the format of 'klas.txt' is not known from its name: give FILE.xlsx, FILE.pdf or FILE.csv"},
    {{"overview", ".", "--norm-max-shortfall", "2", "--norm-min-average", "5,5", "-o", "a.PDF"}, ""},
    {{"overview", "--period", "P1=a", "--period", "P2=b", "--period-weights", "1,2"}, ""},
    {{"remove"}, "unknown command 'remove' (try 'kwanto-list --help')"},
    {{"--frobnicate"}, "unknown option '--frobnicate' (try 'kwanto-list --help')"},
    {{"new", "NE"},
     "new needs SUBJECT and CLASS and at most a ROSTER (try 'kwanto-list new --help')"},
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
    {{"add", "KLNE3B_.SDF", "Jan", "--roster", "r.csv"},
     "add takes NAMEs or --roster FILE, not both"},
    {{"export", "KLNE3B_.SDF", "--format", "ods"},
     "--format must be csv, csv-nl, xlsx or results, not 'ods'"},
    {{"export", "KLNE3B_.SDF", "--format", "results"},
     "--format results needs --work W: the letter or title of the work"},
    {{"export", "KLNE3B_.SDF", "--work", "A"}, "--work is for --format results"},
    {{"export", "KLNE3B_.SDF", "--format", "results", "--work", "A", "-o", "cijfers.xlsx"}, ""},
    {{"add", "L", "Jan", "Eva", "--number", "20232"},
     "--number is the label of one NAME: give exactly one"},
    {{"add", "L", "Jan", "--number", " "}, "--number needs the student's number"},
    {{"add", "L", "Jan", "--number", "1,2"},
     "--number must be a label of at most 20 characters, not '1,2'"},
    {{"add", "L", "Jan", "--number", "20232"}, ""},
    {{"export", "KLNE3B_.SDF", "-o", "grades.ods"},
     "the format of 'grades.ods' is not known from its name: give --format csv, csv-nl or xlsx"},
    {{"export", "A", "B"}, "export needs one LIST (try 'kwanto-list export --help')"},
    {{"show"}, "show needs one LIST (try 'kwanto-list show --help')"},
    {{"check"}, "check needs a LIST (try 'kwanto-list check --help')"},
    {{"show", "KL\x1b[2J"}, ""},
    {{"import", "KLNE3B_.SDF"}, "import needs a LIST and a FILE (try 'kwanto-list import --help')"},
    {{"import", "KLNE3B_.SDF", "a.csv", "--weight", "2"},
     "--weight, --date and the column options are for a results file, with --work TITLE"},
    {{"import", "KLNE3B_.SDF", "cijfers.xlsx", "--points", "40", "--cesuur", "22"}, ""},
    {{"import", "L", "a.csv", "--work", "T3", "--cesuur", "22"}, "--cesuur needs --points MAX"},
    {{"import", "L", "a.csv", "--points", "40", "--cesuur", "22", "--n-term", "1"},
     "--cesuur and --n-term exclude each other: give one"},
    {{"import", "L", "a.csv", "--points", "40", "--cesuur", "40"},
     "--cesuur must lie below --points MAX"},
    {{"import", "L", "a.csv", "--points", "40", "--cesuur", "0"},
     "--cesuur must be the points that give 5.5, above 0, not 0"},
    {{"import", "L", "a.xlsx", "--force", "--keep-list"},
     "--force and --keep-list exclude each other: give one"},
    {{"import", "L", "a.xlsx", "--keep-list", "--dry-run"}, ""},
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
    {{"report", "L"},
     "report needs -o FILE.pdf or --print [QUEUE] (try 'kwanto-list report --help')"},
    {{"report", "-o", "x.pdf"}, "report needs one LIST (try 'kwanto-list report --help')"},
    {{"report", "L", "M", "-o", "x.pdf"},
     "report needs one LIST (try 'kwanto-list report --help')"},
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
    {{"rescue"}, "rescue needs one LIST (try 'kwanto-list rescue --help')"},
    {{"rescue", "KLNE3B_.SDF", "KLNE3C_.SDF"},
     "rescue needs one LIST (try 'kwanto-list rescue --help')"},
    {{"rescue", "KLNE3B_.SDF", "--force"},
     "--force is for --restore FILE (try 'kwanto-list rescue --help')"},
    {{"rescue", "KLNE3B_.SDF", "--restore"}, "--restore needs a value"},
    {{"rescue", "KLNE3B_.SDF", "--restore", "x.SDF", "--force"}, ""},
    {{"holders"}, ""},
    {{"holders", "klas3b", "/srv/klassen"}, ""},
    {{"holders", "--all"}, "unknown option '--all' for 'holders' (try 'kwanto-list holders --help')"},
};

TEST(ListCommandLine, OneLineForEveryWrongCommandLine) {
    for (const auto& c : errorCases) {
        // Prints the words of the row when it fails; without this, the failures of all rows would
        // point to the same line of code.
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The whole table runs even after a failure, because EXPECT does not stop the loop.
        EXPECT_EQ(c.error, parse(c.args).error);
    }
}

// Values are accepted both as "--school=Lyceum Oost" and as the next word, as with --teacher.
TEST(ListCommandLine, OptionsAndOperands) {
    ListCommand n = parse({"new", "ne", "3b", "-", "--school=Lyceum Oost", "--teacher", "BER",
                           "--dir", "lists", "--cp437"});
    EXPECT_EQ(Subcommand::newList, n.command);
    // Operands stay as typed, in their order and in lower case. A lone "-" counts as an operand,
    // not as an option.
    EXPECT_EQ((std::vector<std::string>{"ne", "3b", "-"}), n.args);
    // Index 0 holds the school and index 2 the teacher; index 1 stays empty because no option here
    // set it.
    EXPECT_EQ("Lyceum Oost", n.headerTexts[0]);
    EXPECT_EQ("", n.headerTexts[1]);
    EXPECT_EQ("BER", n.headerTexts[2]);
    EXPECT_EQ("lists", n.dir);
    EXPECT_TRUE(n.cp437);

    // "--" ends the options and is itself dropped, so "-Jan-" becomes a name to add although it
    // starts with a dash.
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "-Jan-"}),
              parse({"add", "KLNE3B_.SDF", "--", "-Jan-"}).args);
    EXPECT_EQ("r.csv", parse({"add", "L", "--roster", "r.csv"}).roster);
}

// The word after --n-term is its value even though "-0,5" starts with a dash, and a decimal comma
// is read like a point.
TEST(ListCommandLine, ImportOptions) {
    ListCommand c = parse({"import", "KLNE3B_.SDF", "toets.csv", "--work=Toets 3", "--points",
                           "40", "--n-term", "-0,5", "--date", "1-12-2023", "--weight", "2",
                           "--name-column", "Leerling", "--sheet", "Blad2", "--dry-run"});
    EXPECT_EQ(Subcommand::importList, c.command);
    EXPECT_EQ("", c.error);
    EXPECT_EQ("Toets 3", c.results.work);
    // Points and the n-term are kept as whole hundredths: 40 becomes 4000 and -0,5 becomes -50.
    EXPECT_EQ(4000, c.results.maxPoints);
    EXPECT_EQ(-50, c.results.nTerm);
    // The date changes to the eight characters dd/mm/yy used in the lists, with a space before a
    // one-digit day and the century dropped.
    EXPECT_EQ(" 1/12/23", c.results.date);
    EXPECT_EQ(2, c.results.weight);
    EXPECT_EQ("Leerling", c.nameColumn);
    EXPECT_EQ("Blad2", c.sheet);
    EXPECT_TRUE(c.dryRun);
    // A switch that was not given stays false; --dry-run does not bring --force with it.
    EXPECT_FALSE(c.force);
}

// --print takes the next word as its QUEUE unless that word is the LIST.
TEST(ListCommandLine, ReportPrintQueue) {
    // The same two words give the same result in either order: "--print klas LIST" and "LIST
    // --print klas" both print to klas. With "--print LIST" alone the word is the list and the
    // queue stays empty, and an option such as -o after --print is not taken as a queue.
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
        // Compares all operands, so a queue name left behind among them would fail here even if
        // queue itself were right.
        EXPECT_EQ(std::vector<std::string>{c.list}, r.args);
        EXPECT_EQ(c.queue, r.queue);
    }
    // With -o and no --print the report only goes to a file. --name gives the list's file name,
    // which standard input ("-") cannot supply.
    ListCommand r = parse({"report", "-", "--name", "KLNE3B_.SDF", "-o", "out.pdf", "--paper",
                           "letter"});
    EXPECT_FALSE(r.print);
    EXPECT_EQ("out.pdf", r.output);
    EXPECT_EQ("letter", r.paper);
    EXPECT_EQ("KLNE3B_.SDF", r.listName);
}

// Without -o, or with "-" for standard output, there is no name to judge by and csv is the
// default. Otherwise the ending decides, in either case of letters. An explicit --format wins over
// the ending: c.csv with csv-nl stays csv-nl.
TEST(ListCommandLine, ExportFormatFromTheName) {
    EXPECT_EQ("csv", parse({"export", "L"}).format);
    EXPECT_EQ("csv", parse({"export", "L", "-o", "-"}).format);
    EXPECT_EQ("csv", parse({"export", "L", "-o", "Cijfers.CSV"}).format);
    EXPECT_EQ("xlsx", parse({"export", "L", "--output=c.xlsx"}).format);
    EXPECT_EQ("csv-nl", parse({"export", "L", "-o", "c.csv", "--format", "csv-nl"}).format);
    EXPECT_EQ("xlsx", parse({"export", "L", "--format", "xlsx"}).format);
}

// --check-config alone or after any subcommand, whose operands then need
// not be whole; with a value it is wrong.
TEST(ListCommandLine, CheckConfigAloneOrAfterAnyCommand) {
    // "new" and "report" stand here without the operands they otherwise need, so an empty error
    // shows that those checks are skipped.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
             {"--check-config"}, {"new", "--check-config"}, {"show", "L", "--check-config"},
             {"report", "--check-config"}}) {
        ListCommand c = parse(words);
        // The first word is added to the message because all four command lines share these
        // checks.
        EXPECT_TRUE(c.checkConfig) << words[0];
        EXPECT_EQ("", c.error) << words[0];
    }
    EXPECT_EQ("--check-config takes no value", parse({"show", "L", "--check-config=1"}).error);
}

TEST(ListCommandLine, HelpAndVersion) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    // export normally needs one LIST; asking for help lifts that, and the subcommand is still
    // recorded so that its own help can be shown.
    ListCommand h = parse({"export", "--help"});
    EXPECT_TRUE(h.help);
    EXPECT_EQ("", h.error);
    EXPECT_EQ(Subcommand::exportList, h.command);
    // Subcommand::none stands for the general help, given when no subcommand was named.
    for (Subcommand s : {Subcommand::none, Subcommand::newList, Subcommand::add,
                         Subcommand::exportList, Subcommand::show, Subcommand::check,
                         Subcommand::report}) {
        std::string text = helpText(s);
        // The position must be 0: the text has to begin with the usage line, not merely contain
        // it.
        EXPECT_EQ(0u, text.find("Usage: kwanto-list ")) << text;
        // Walks the text from one '\n' to the next and measures what lies between, the line end
        // not counted. With the first '\n' at position 30, that line is 30 long and the next one
        // starts at 31. The limit of 80 keeps the help readable in a terminal of standard width.
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
}

} // namespace

// Stands outside the unnamed namespace but can still call parse, whose name is visible in the rest
// of this source file.
TEST(ListCommandLine, OverviewPeriodsWeightsNormAndFormat) {
    ListCommand c = parse({"overview", "--period", "P1=herfst", "--period=P2=winter", "--period",
                           "P3=zomer/lijsten", "--period-weights", "1,1,2", "--norm-core",
                           "ne en", "-o", "Overzicht.XLSX"});
    EXPECT_EQ("", c.error);
    EXPECT_EQ(Subcommand::overview, c.command);
    // Names and folders are two lists with the same index. In "--period=P2=winter" the first '='
    // ends the option and the second parts the name from its folder. A '/' is allowed in the
    // folder, as in zomer/lijsten, though the error table refuses it in a name.
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P3"}), c.periodNames);
    EXPECT_EQ((std::vector<std::string>{"herfst", "winter", "zomer/lijsten"}), c.periodFolders);
    // One weight for each period, in the order the periods were given, so the third counts double
    // here.
    EXPECT_EQ((std::vector<unsigned>{1, 1, 2}), c.periodWeights);
    // The codes are kept as typed, in lower case and as one text.
    EXPECT_EQ("ne en", c.normCore);
    // The ending is matched without regard to case, so ".XLSX" gives xlsx.
    EXPECT_EQ("xlsx", c.format);
    EXPECT_EQ("csv", parse({"overview", "a", "b", "-o", "x.csv"}).format);
    EXPECT_EQ("pdf", parse({"overview", "a", "-o", "x.pdf"}).format);
    // Without -o the format stays empty, unlike export, which falls back to csv.
    EXPECT_EQ("", parse({"overview", "a"}).format);
    // Without --period the folders are plain operands and land in args.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), parse({"overview", "a", "b"}).args);
}
