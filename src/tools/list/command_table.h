#pragma once
// The subcommands of kwanto-list as data: each is one CommandRow (its name,
// its options, its help text, its check of the arguments, its function and
// whether it needs the full executable), written in a file of its own
// (command_new.cpp, command_add.cpp ...) and registered once in
// command_table.cpp. The command line's parser (command_line.cpp), the help,
// the hand-off (hand_off.cpp) and main read the rows; none of them names a
// subcommand.
//
// A row in a few lines:
//   const OptionRow showOptions[] = {
//       {.name = "--wide", .flag = &ListCommand::wide},          // takes no value
//       {.name = "--dir", .text = &ListCommand::dir},            // a value as given
//       {.name = "--weight", .set = setWeight},                  // a checked value
//   };
//   extern const CommandRow showCommand = {
//       .name = "show", .command = Subcommand::show, .help = showHelp,
//       .options = showOptions, .check = checkShow, .run = runShow};

#include <span>
#include <string>

#include "tools/list/command_line.h"

// An option of a subcommand, by the field of ListCommand it sets. Exactly one
// way to take it:
//   .flag alone      an option without a value (--force); "--force=x" is wrong
//   .text            a value, kept as given (--dir DIR, --dir=DIR)
//   .set             a value, checked: the setter stores it and returns "", or
//                    returns the one line that says why not (exit status 2)
//   .flag and .text  a value that may be left out (--print [QUEUE]): the flag
//                    is set, the value is the next word unless that is an
//                    option; when that word was the only operand it is the
//                    operand after all
struct OptionRow {
    const char* name; // as typed: "--dir" or "-o"
    bool ListCommand::* flag = nullptr;
    std::string ListCommand::* text = nullptr;
    std::string (*set)(ListCommand& c, const std::string& value) = nullptr;
};

// A subcommand.
struct CommandRow {
    const char* name;   // as typed after kwanto-list
    Subcommand command; // as ListCommand::command holds it
    const char* help;   // the --help text, marked with N_() (translated when shown)
    std::span<const OptionRow> options; // beside --help, -h and --
    // The operands and the options together, once all are read and none was
    // wrong: "" or the one line that says why not (exit status 2). It may
    // complete the command from what it was given (export's format).
    std::string (*check)(ListCommand& c);
    // Does the work: the exit status (list_commands.h).
    int (*run)(const ListCommand& c);
    // Whether the command needs the workbook executable, kwanto-list-full
    // (hand_off.h), decided from the command line alone; nullptr: never.
    bool (*needsFull)(const ListCommand& c) = nullptr;
    // Whether it needs the PDF executable, kwanto-list-pdf, likewise.
    bool (*needsPdf)(const ListCommand& c) = nullptr;
    // The operand that names a file from the folder the command was started
    // in (a roster, an import's file), made absolute before the run; -1: none.
    int fileOperand = -1;
};

// The row of a subcommand by its name, or nullptr.
const CommandRow* findCommand(std::string_view name);
// The row of a parsed command, or nullptr for Subcommand::none.
const CommandRow* commandRow(Subcommand command);
// Options that every subcommand takes, looked at after the row's own.
std::span<const OptionRow> everyCommandOptions();

// Options that several subcommands share.
namespace sharedOption {
inline constexpr OptionRow output{.name = "--output", .text = &ListCommand::output};
inline constexpr OptionRow shortOutput{.name = "-o", .text = &ListCommand::output};
inline constexpr OptionRow force{.name = "--force", .flag = &ListCommand::force};
inline constexpr OptionRow sheet{.name = "--sheet", .text = &ListCommand::sheet};
inline constexpr OptionRow nameColumn{.name = "--name-column", .text = &ListCommand::nameColumn};
inline constexpr OptionRow numberColumn{.name = "--number-column",
                                        .text = &ListCommand::numberColumn};
inline constexpr OptionRow classColumn{.name = "--class-column",
                                       .text = &ListCommand::classColumn};
} // namespace sharedOption

// For the checks: an argument quoted for a message, control characters as
// '?'; a subject or class code as the list choice takes it (at most width
// printable characters, none that a file name cannot hold); a list's file
// name as the list choice forms it (KL, 2 and 3 characters, .SDF).
std::string quoted(std::string_view text);
bool isValidCode(std::string_view code, std::size_t width);
bool isListName(std::string_view name);
