#pragma once
// The students that 'new' and 'add' put into the list: read from a roster
// or given by name, numbered on from the list's own numbers, and appended to
// the list in memory. Every change a text needs is told (incoming_text.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/list/roster/roster.h"

struct NewStudent {
    std::string label, name; // UTF-8, as a list can hold them (listText)
    std::string where;       // for messages: the roster's line, or the name's place
};

// The table of the roster at `path` ("-": standard input), of a workbook's
// sheet `sheet` (empty: the first); false after the reason was told (exit
// status 2).
bool readRosterTable(const std::string& path, const std::string& sheet, Table& table);

// The same for a class of at most `room` students under `options`: a large
// roster of a file is read only as far as its first rows, from its first
// rosterHeadBytes where they are there, and whole where those cannot settle
// that the class has more than `room` (a class column, columns named on the
// command line, rows whose shape or character set only the whole file
// shows).
// With `settled`, a roster that its head settles as too large comes back
// there as readRoster made it, so that it need not be made again.
// With `filter`, a roster read whole keeps only the rows readRoster takes of
// it (RosterFilter); the filter is then there for takeRoster.
inline constexpr std::size_t rosterHeadBytes = 16u << 10;
bool readRosterTable(const std::string& path, const std::string& sheet,
                     const RosterOptions& options, std::size_t room, Table& table,
                     std::optional<Roster>* settled = nullptr,
                     std::optional<RosterFilter>* filter = nullptr);

// The students of the roster's table for the class of the options; false
// after the reason was told (exit status 1), also when the class has more
// students than the list in memory has room for (the rows after those are
// not read). What the reader mended or found doubtful is told with its line;
// a roster with a class column tells how many rows it took. `listPath` names
// the list that 'add' adds to, empty for 'new'.
bool takeRoster(const Table& table, const std::string& path, RosterOptions options,
                const std::string& listPath, Roster& roster,
                const RosterFilter* filter = nullptr);

// The same for a roster already read under `options` (their maxStudents the
// room in the list): its notes told, and the refusal or how many it took.
bool tellRoster(const std::string& path, const RosterOptions& options,
                const std::string& listPath, const Roster& roster);

// The name as a list holds it: one longer than 20 characters keeps its
// surname (shortenedName), told with `where`.
std::string fittedName(const NameParts& parts, const std::string& where);

// The number after the highest label that is a plain number of up to three
// digits (the 1, 2, 3 ... of a list that numbers its students), else the
// count of students plus one.
unsigned nextNumber();

// The students of a roster as the list will hold them; those without a
// number in the roster are numbered from firstNumber on. A roster's number
// that a student of the list has as label already is told.
std::vector<NewStudent> rosterStudents(const Roster& roster, const std::string& path,
                                       unsigned firstNumber);

// Whether a label or name needs more than ASCII.
bool anyBeyondAscii(const std::vector<NewStudent>& students);

// Appends the students to the list in memory, in its character set.
void appendStudents(const std::vector<NewStudent>& students);
