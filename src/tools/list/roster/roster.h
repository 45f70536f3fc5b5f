#pragma once
// A class roster as a school's administration system or a spreadsheet
// exports it (any table that table_file.h reads), read into the students of
// a class: which columns hold the name, the student number and the class,
// from the header row as school systems word it (Stamnummer, Roepnaam,
// Tussenvoegsel, Achternaam, Volledige naam, Klas, Lesgroep, ...; First name,
// Surname, Student ID, Class, ...; blanks, underscores and case as they
// come) or as the command line says. A header row never becomes a student.
// The results file of an import finds its student column the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/list/tables/table_file.h"

// Columns named on the command line (--name-column, --number-column,
// --class-column): a header's text or a number from 1; "" where the header
// row is to say. The name may be several columns, with commas between them
// ("Vorname,Nachname" or "2,3"), joined in that order.
struct RosterColumns {
    std::string name, number, klass;
};

// Where the students of a table are: the header row (its index in
// table.rows, or none), the columns that make the name (whole names, or
// first names, prefix and surname in that order), the number and the class.
struct StudentColumns {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t headerRow = none;
    std::size_t fullName = none; // a column of whole names ("Daan de Boer", "Boer, Daan de")
    std::size_t first = none, prefix = none, last = none;
    std::vector<std::size_t> named; // the name columns the command line gave, in order
    std::size_t number = none, klass = none;
    std::string error; // why no name column is known ("" when one is)
};

// The student columns of a table. Fails with the columns seen listed when
// no name column is recognised and the table has more than one column; a
// table of one column without a header is a list of names.
StudentColumns findStudentColumns(const Table& table, const RosterColumns& given);

// The parts of a row's name as the columns give them; a whole name is
// split into first names, prefix and surname ("Boer, Daan de" too).
struct NameParts {
    std::string first, prefix, last;
    bool surnameFirst = false; // the row had "Surname, first names prefix"
};
NameParts nameParts(const TableRow& row, const StudentColumns& columns);

// A name split into its parts by the Dutch rule: the last word is the
// surname, the lowercase words before it that are prefixes (de, van, der,
// ter, ...) its prefix, the words before them the first names.
NameParts splitName(std::string_view name);

// The name of the parts, with single blanks: "Daan de Boer".
std::string joinedName(const NameParts& parts);

// The name in at most `width` characters, keeping the surname: the first
// names become initials ("M.-A. de Vries", "J.W. Bos"), then the first
// initial only, then none; only a surname that alone is too long is cut.
std::string shortenedName(const NameParts& parts, std::size_t width);

struct RosterStudent {
    std::string number; // the student number (UTF-8), empty when the roster has none
    std::string name;   // first name, prefix and last name joined by blanks (UTF-8)
    std::size_t line;   // the roster's line where the student's row starts
    NameParts parts;    // the name's parts, for a name that must be shortened
};

struct RosterOptions {
    std::string classCode;    // with a class column, only the rows of this class
    RosterColumns columns;    // from the command line
    std::size_t maxStudents = 0; // stop after one more of the class than this (0: none)
};

struct Roster {
    std::vector<RosterStudent> students; // the rows taken, in roster order
    std::string encoding;                // as table_file.h names it
    char separator = 0;                  // ',', ';', '\t', or 0 for plain text and workbooks
    bool header = false;                 // a row named the columns
    bool numbered = false;               // a column holds the student numbers
    bool classColumn = false;            // a column holds the class
    bool stopped = false;                // more students of the class than maxStudents
    std::size_t rows = 0;                // rows with a student, of every class
    std::vector<std::string> classes;    // the classes found, in roster order
    std::vector<std::string> notes;      // what was mended or is doubtful, each with its line
    std::string error;                   // why the roster cannot be used ("" when it can)
};

// The students of the table. With a class column only the rows whose class
// is options.classCode are taken (letters compared without case, trailing
// blanks and underscores ignored, so "3b" and "3B_" are class 3B); none
// taken is an error that names the classes found. Rows without a name and
// student numbers that two rows share are notes.
Roster readRoster(const Table& table, const RosterOptions& options);

// The rows of a roster that readRoster takes, chosen as the table is read
// (TableOptions::filter) for a roster whose header row names its name
// columns among its first rows and no column given on the command line: the
// rows above and with the header, the rows of the class (up to one more
// than maxStudents) and the rows without a name (a note each); a row of
// another class is only counted, and its class noted, without its name
// ever being made. Any other roster keeps all its rows.
class RosterFilter final : public RowFilter {
  public:
    explicit RosterFilter(const RosterOptions& options);
    void restart() override;
    bool keep(const std::vector<std::string_view>& cells, std::size_t line) override;
    // Rows were left out: the count of the rows with a student and the
    // classes found are these, not those of the rows kept.
    bool filtered() const { return state == State::streaming; }
    std::size_t rows() const { return counted; }
    const std::vector<std::string>& classes() const { return found; }

  private:
    enum class State { head, streaming, all };
    bool take(const std::vector<std::string_view>& cells);
    RosterOptions options;
    std::string wanted;
    State state = State::head;
    Table head;
    std::size_t headerAt = StudentColumns::none;
    StudentColumns columns;
    std::size_t counted = 0, taken = 0;
    bool stopped = false;
    std::vector<std::string> found;
    // Where each class of `found` is (its index + 1; 0 for a free slot),
    // by a hash of its text: a roster's classes are found again for every
    // row. By hand, as std::unordered_set costs more than the row's
    // reading for these short texts.
    std::vector<std::uint32_t> slots;
    // Each class of `found` as a number where its text has at most 7 bytes
    // (0 for a longer one), so that most are told apart in one comparison.
    std::vector<std::uint64_t> keys;
    std::vector<bool> ofClass; // each class of `found` is the class taken
    std::size_t last = 0; // the class of the last row, in `found`
    static std::uint64_t keyOf(std::string_view klass);
    std::size_t slotOf(std::string_view klass, std::uint64_t key) const;
};

// readRoster of a table read through the filter.
Roster readRoster(const Table& table, const RosterOptions& options, const RosterFilter* filter);

// The same for a roster's bytes (read as table_file.h reads them).
Roster readRoster(std::string_view bytes, std::string_view classCode);

// The class text as rows are matched: uppercased ASCII letters, without
// blanks and underscores at either end.
std::string classKey(std::string_view text);
