#pragma once
// The students that 'new' and 'add' put into the list: read from a roster
// or given by name, numbered on from the list's own numbers, and appended to
// the list in memory. Every change a text needs is told (incoming_text.h).

#include <string>
#include <string_view>
#include <vector>

#include "tools/list/roster.h"

struct NewStudent {
    std::string label, name; // UTF-8, as a list can hold them (listText)
    std::string where;       // for messages: the roster's line, or the name's place
};

// The bytes of the roster at `path` ("-": standard input); false after the
// reason was told (exit status 2).
bool readRosterBytes(const std::string& path, std::string& bytes);

// The students of the roster's bytes for CLASS; false after the reason was
// told (exit status 1). A roster with a class column tells how many rows it
// took.
bool takeRoster(const std::string& bytes, const std::string& path, std::string_view classCode,
                Roster& roster);

// The number after the highest label that is a plain number of up to three
// digits (the 1, 2, 3 ... of a list that numbers its students), else the
// count of students plus one.
unsigned nextNumber();

// The students of a roster as the list will hold them; those without a
// number in the roster are numbered from firstNumber on.
std::vector<NewStudent> rosterStudents(const Roster& roster, const std::string& path,
                                       unsigned firstNumber);

// Whether a label or name needs more than ASCII.
bool anyBeyondAscii(const std::vector<NewStudent>& students);

// Appends the students to the list in memory, in its character set.
void appendStudents(const std::vector<NewStudent>& students);
