/*
 * Compares values read from an import file with the list as it stands and records differences,
 * problems and notes in an ImportPlan; the list itself is not written here. takeGrade sends the
 * file's grade, the list's grade and the exported grade, if there is one, through threeWay and
 * adds a CellChange only for a real change. workNamed and pointsCellGrade turn text into a work
 * number or a grade and give the reason for a refusal in a string argument. Works count from 1, so
 * 0 is free to mean that none was found.
 */
#include "tools/list/import/import_steps.h"

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/import/import_values.h"
#include "tools/list/text/list_texts.h"

// The spreadsheet's name of a column counted from 0: "A", "B", ... "AA".
std::string lineOf(std::size_t line) {
    return fill(_("line {1}"), {std::to_string(line)});
}

// A cell of the list as the export showed it: 101..254 count as no grade.
GradeCell asExported(GradeCell g) {
    return g == openGrade || g <= 100 ? g : noGrade;
}

std::string listTitle(std::uint8_t w) {
    return fromListText(work(w).title, work(w).titleSource);
}

std::string listDate(std::uint8_t w) {
    std::string date = fromListText(work(w).date, work(w).dateSource);
    // Dates are padded at the end with '?', so a work without a date comes out as an empty string.
    while (!date.empty() && (date.back() == '?' || date.back() == ' '))
        date.pop_back();
    return date;
}

// Dates compared as dates where both are, else as texts.
bool sameDate(const std::string& a, const std::string& b) {
    SheetDate da = parseListDate(a), db = parseListDate(b);
    // Year 0 marks a text that could not be read as a date; one such text is enough to fall back
    // on comparing the exact characters.
    if (da.year != 0 && db.year != 0)
        return da.year == db.year && da.month == db.month && da.day == db.day;
    return a == b;
}

// Counts the new works already in the plan, so call it after they are added: 29 in the list and 2
// new make 31, which is refused.
void tooManyWorks(ImportPlan& plan) {
    std::size_t total = workCount() + plan.newWorks.size();
    if (total > maxWorks)
        plan.problems.push_back(
            fill(_("the list has {1} works; {2} more make {3}, more than the 30 a list holds"),
                 {std::to_string(workCount()), std::to_string(plan.newWorks.size()),
                  std::to_string(total)}));
}

// A grade cell of the plan, where it differs.
void takeGrade(ImportPlan& plan, std::uint8_t s, std::uint8_t w, GradeCell to,
               const GradeCell* exported, std::size_t line) {
    // A number beyond workCount() is a new work of the plan without cells to read. It counts as
    // noGrade, so an empty cell for it gives no change.
    GradeCell now = w <= workCount() ? asExported(grade(s, w)) : noGrade;
    bool conflict = false;
    auto same = [](GradeCell a, GradeCell b) { return a == b; };
    if (!threeWay(to, now, exported, same, conflict))
        return;
    CellChange c;
    c.student = s;
    c.work = w;
    c.from = now;
    c.to = to;
    c.conflict = conflict;
    c.exported = exported != nullptr ? *exported : noGrade;
    c.line = line;
    plan.cells.push_back(c);
}

// The rows' numbers decide matching only when some are the list's.
void chooseNumbers(StudentMatcher& matcher, const std::vector<std::string>& labels,
                   ImportPlan& plan) {
    bool any = false, known = false;
    for (const std::string& l : labels) {
        any = any || !l.empty();
        known = known || matcher.knowsLabel(l);
    }
    // One known number is enough to turn numbers on for the whole file.
    matcher.useNumbers(known);
    if (any && !known)
        plan.notes.push_back(_("none of the file's student numbers is a number of the list: the "
                               "rows are matched by name"));
}

std::string pointsText(long hundredths) {
    std::string text = hundredthsText(static_cast<int>(hundredths), ',');
    // The comma stops this loop, so zeros of the whole part survive: 4000 becomes "40,00", then
    // "40,", then "40".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == ',')
        text.pop_back();
    return text;
}

bool pointsCellGrade(std::string_view text, const ResultsOptions& scale, GradeCell& g,
                     std::string& why) {
    // These texts hold no points and must not reach the scale.
    if (text.empty() || text == "?" || text == "???")
        return parseGradeText(text, g, why);
    long points = 0;
    if (!parseHundredths(text, points) || points < 0 || points > scale.maxPoints) {
        why = fill(_("is no number of points from 0 to {1}"), {pointsText(scale.maxPoints)});
        return false;
    }
    // A cesuur above 0 takes precedence over the n-term. Example: 30 points of 40 with n-term 1,0
    // is 7.75, rounded up to 78 tenths.
    g = scale.cesuur > 0 ? cesuurGrade(points, scale.maxPoints, scale.cesuur)
                         : pointsGrade(points, scale.maxPoints, scale.nTerm);
    return true;
}

std::uint8_t workNamed(const std::string& wanted, std::string& problem) {
    problem.clear();
    std::uint8_t byLetter = wanted.size() == 1 ? workOfLetter(charset::upperAscii(wanted[0])) : 0;
    if (byLetter != 0) {
        if (byLetter > workCount()) {
            problem = fill(_("the list has no work {1}"), {wanted});
            return 0;
        }
        return byLetter;
    }
    std::vector<std::uint8_t> found;
    // A text whose key is empty matches nothing, so it cannot pick an untitled work.
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        if (nameKey(listTitle(w)) == nameKey(wanted) && !nameKey(wanted).empty())
            found.push_back(w);
    if (found.size() > 1) {
        problem = fill(_("{1} is the title of more than one work: name it by its letter"),
                       {quotedPart(wanted)});
        return 0;
    }
    return found.empty() ? 0 : found[0];
}
