#pragma once
// What an import will change in the list in memory, worked out before
// anything changes: from the command's own export after a teacher edited it
// (its head rows, a row per student, the computed columns left aside) or
// from a results file (a column that names the student, one of grades or
// points). Every row is matched to a student of the list by number first,
// then by name; a row that matches no student or several is a problem, as
// is every value that is no grade. The plan is applied only when it has no
// problems, and no conflicts unless they are forced.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gradelist/gradelist.h"
#include "tools/list/class/export_sheet.h"
#include "tools/list/tables/table_file.h"

// The record from the rows of its sheet; false when they are no record
// (present stays false).
bool readExportRecord(const Table& sheet, ExportRecord& record);

// A results file's work: which one, and the scale of its column.
struct ResultsOptions {
    std::string work;         // --work: a title or a letter
    int weight = -1;          // --weight for a new work (-1: 1), or a change
    std::string date;         // --date, as the list holds it ("" : today)
    long maxPoints = 0;       // --points, in hundredths (0: the column holds grades)
    long nTerm = 100;         // --n-term, in hundredths
    bool nTermGiven = false;  // --n-term was given (also as 1)
    long cesuur = 0;          // --cesuur, in hundredths (0: the n-term decides)
    std::string gradeColumn;  // --grade-column: header text or 1-based number
    std::string nameColumn;   // --name-column (as a roster's: roster.h)
    std::string numberColumn; // --number-column
    std::string classColumn;  // --class-column
};

struct CellChange {
    std::uint8_t student = 0, work = 0; // work beyond workCount: a new one
    GradeCell from = noGrade, to = noGrade;
    bool conflict = false; // changed in the list too since the export
    GradeCell exported = noGrade;
    std::size_t line = 0;
};

struct WorkChange {
    enum class Field : std::uint8_t { title, weight, date } field = Field::title;
    std::uint8_t work = 0;
    std::string from, to, exported; // UTF-8; a weight as digits; a date as held
    bool conflict = false;
};

struct NewWork {
    std::string title, dateText; // the date as the list holds it
    std::uint8_t weight = 1;
};

struct ImportPlan {
    bool ownExport = false;
    std::vector<std::string> problems; // refusals, each with its line where it has one
    std::vector<std::string> notes;    // told, and no reason to refuse
    std::vector<NewWork> newWorks;     // appended after the list's works, in order
    std::vector<WorkChange> works;
    std::vector<CellChange> cells;
    std::size_t conflicts() const;
    bool empty() const { return newWorks.empty() && works.empty() && cells.empty(); }
};


// The plan for the list in memory. `record` serves the own export of a
// workbook (nullptr or not present for a CSV); `today` is the list's date
// text for a new work without a date. With `scale.maxPoints` the columns of
// the own export that have no work's letter hold points, turned into grades
// by the n-term or the cesuur of `scale`; the works of the export stay
// grades. A column whose filled cells are all text (a column of notes) is no
// work: it is left out, and a note tells so.
ImportPlan planOwnExport(const Table& table, const ExportRecord* record, const std::string& today,
                         const ResultsOptions& scale = {});
ImportPlan planResults(const Table& table, const ResultsOptions& options, const std::string& today);

// Takes the list's value where the list and the spreadsheet both changed it
// since the export: the plan's conflicts are taken out of it, and a line for
// each (as planLines shows them) is returned.
std::vector<std::string> keepListValues(ImportPlan& plan);

// Changes the list in memory as planned (new works first, then the works'
// changes, then the grades). `where` names the file in what the change of a
// text tells.
void applyPlan(const ImportPlan& plan, const std::string& where);

// The lines that show the plan: one per changed cell ("Daan de Boer  B  6,8
// → 7,2"), per changed title, weight or date and per new work; a conflict
// shows the list's, the spreadsheet's and the export's value.
std::vector<std::string> planLines(const ImportPlan& plan);
