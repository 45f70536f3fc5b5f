#pragma once
// The steps that both kinds of import file share (import_plan.h): cells and
// lines of the file, the list's works as the file compares with them, and a
// grade cell or new works added to a plan.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gradelist/gradelist.h"
#include "tools/list/import/import_match.h"
#include "tools/list/import/import_plan.h"
#include "tools/list/tables/table_file.h"

// "line 7", for a problem's place.
std::string lineOf(std::size_t line);

// A cell of the list as the export showed it: 101..254 count as no grade.
GradeCell asExported(GradeCell g);

// Work w's title and date as the list holds them, in UTF-8 and trimmed.
std::string listTitle(std::uint8_t w);
std::string listDate(std::uint8_t w);

// Dates compared as dates where both are, else as texts.
bool sameDate(const std::string& a, const std::string& b);

// Three ways: the spreadsheet, the list now, and the export (when there is
// a record). Returns whether the spreadsheet's value is a change, and sets
// conflict when the list changed the same value since.
template <typename T, typename Same>
bool threeWay(const T& sheet, const T& now, const T* exported, Same same, bool& conflict) {
    conflict = false;
    if (same(sheet, now))
        return false;
    if (exported == nullptr)
        return true;
    if (same(sheet, *exported))
        return false; // unchanged in the spreadsheet: the list's value stays
    conflict = !same(now, *exported);
    return true;
}

// Points as a teacher writes them: 40, 27,5.
std::string pointsText(long hundredths);

// A cell of points turned into a grade by the scale's --points MAX and its
// n-term or cesuur: "" no grade, "?" the open grade. False with the reason
// in `why` ("is no number of points from 0 to 40").
bool pointsCellGrade(std::string_view text, const ResultsOptions& scale, GradeCell& g,
                     std::string& why);

// The work of the list that `wanted` names: its letter (A, b) or its title
// as names are compared. 0 when no work has that title (and `problem` stays
// empty), or with the reason in `problem`: a letter beyond the list's works,
// a title of more than one work.
std::uint8_t workNamed(const std::string& wanted, std::string& problem);

// A problem when the plan's new works would take the list past its 30.
void tooManyWorks(ImportPlan& plan);

// A grade cell of the plan, where it differs: `to` for student s and work
// w (a new work's number beyond the list's), with the exported value where
// the export recorded one.
void takeGrade(ImportPlan& plan, std::uint8_t s, std::uint8_t w, GradeCell to,
               const GradeCell* exported, std::size_t line);

// The rows' numbers decide matching only when some are the list's; the
// note says so otherwise.
void chooseNumbers(StudentMatcher& matcher, const std::vector<std::string>& labels,
                   ImportPlan& plan);
