#pragma once
// The command line of kwanto-list: a subcommand, its arguments and options.
// English, like the program's own command line; the lists stay Dutch.

#include <string>
#include <vector>

#include "tools/list/import/import_plan.h"

enum class Subcommand {
    none, newList, add, exportList, show, check, importList, report, overview, rescue, holders
};

struct ListCommand {
    Subcommand command = Subcommand::none;
    bool help = false;    // --help: of the subcommand, or the overview without one
    bool version = false; // --version
    bool checkConfig = false; // --check-config: check the settings, run nothing else
    std::vector<std::string> args; // the subcommand's operands
    std::vector<std::string> words; // every word after the subcommand, as typed
    // new
    std::string headerTexts[3]; // --school, --course, --teacher
    std::string dir = ".";
    bool cp437 = false;
    // new and add: how a roster is read
    std::string nameColumn, numberColumn, classColumn; // --name-column ... (text or number)
    // add
    std::string roster; // --roster FILE
    std::string number; // --number N: the label of the one student NAME
    bool force = false; // --force: write even what loses part of the list; import: also
                        // take what conflicts with a change made in the list since
    // rescue
    std::string restore; // --restore FILE: the rescue file to take back
    // export
    std::string output; // -o FILE, "" for standard output
    std::string format; // "csv", "csv-nl", "xlsx", "results"; "" until known
                        // (results: of the one work results.work, as CSV or,
                        // to a FILE.xlsx, a workbook)
    // report (with -o as export's)
    std::string paper = "a4"; // --paper: "a4" or "letter"
    bool print = false;       // --print [QUEUE]
    std::string queue;        // its QUEUE, "" for the default destination
    std::string listName;     // --name: the list's file name when LIST is -
    // import
    ResultsOptions results; // --work, --weight, --date, --points, --n-term, the columns
    std::string sheet;      // --sheet NAME of a workbook (also a roster's of new and add)
    bool dryRun = false;    // --dry-run
    // overview (with -o as export's)
    std::vector<std::string> periodNames, periodFolders; // --period NAME=FOLDER, in order
    std::vector<unsigned> periodWeights;                 // --period-weights 1,1,2
    std::string normMaxShortfall, normMinAverage;        // --norm-max-shortfall, --norm-min-average
    std::string normCore, normCoreMaxShortfall;          // --norm-core, --norm-core-max-shortfall
    bool keepList = false;  // --keep-list: a conflict keeps the list's value
    // A wrong command line: the one line to print (exit status 2).
    std::string error;
};

// Parses argv by the subcommands' rows (command_table.h). A subcommand's
// operands and options are checked here as far as that needs no file:
// counts, option values, the subject's and class's characters, the format.
ListCommand parseListCommand(int argc, char** argv);

// The --help text of a subcommand, or the overview for Subcommand::none.
const char* helpText(Subcommand command);
