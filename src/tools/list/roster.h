#pragma once
// A class roster as a school's administration system or a spreadsheet
// exports it, read into students for a new list: CSV separated by commas,
// semicolons or tabs (found from the text), quoted fields, a header row or
// none, in UTF-8 (with or without byte order mark), UTF-16 with its mark, or
// Windows-1252; or plain text, one student a line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct RosterStudent {
    std::string number; // the student number (UTF-8), empty when the roster has none
    std::string name;   // first name, prefix and last name joined by blanks (UTF-8)
    std::size_t line;   // the roster's line where the student's row starts
};

struct Roster {
    std::vector<RosterStudent> students; // the rows taken, in roster order
    std::string encoding;                // "UTF-8", "UTF-8 with BOM", "UTF-16", "Windows-1252"
    char separator = 0;                  // ',', ';', '\t', or 0 for plain text
    bool header = false;                 // the first row named the columns
    bool numbered = false;               // a column holds the student numbers
    bool classColumn = false;            // a column holds the class
    std::size_t rows = 0;                // rows with a student, of every class
    std::vector<std::string> classes;    // the classes found, in roster order
    std::string error;                   // why the roster cannot be used ("" when it can)
};

// Reads the roster's bytes. With a class column only the rows whose class is
// classCode are taken (letters compared without case, trailing blanks and
// underscores ignored, so "3b" and "3B_" are class 3B); none taken is an
// error that names the classes found. Blank rows are skipped.
Roster readRoster(std::string_view bytes, std::string_view classCode);

// The class text as rows are matched: uppercased ASCII letters, without
// blanks and underscores at either end.
std::string classKey(std::string_view text);
