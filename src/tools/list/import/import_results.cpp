// A results file of a digital test or a colleague brought into one work of
// the list (import_plan.h: planResults): the student's columns found as a
// roster's, the column of grades or points, a row per student.

#include "tools/list/import/import_plan.h"

#include <algorithm>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/import/import_match.h"
#include "tools/list/import/import_steps.h"
#include "tools/list/import/import_values.h"
#include "tools/list/tables/incoming_text.h"
#include "tools/list/roster/roster.h"
#include "tools/list/tables/table_file.h"

namespace {

// A header as headers are compared: lowercase ASCII, without blanks,
// underscores, hyphens and points ("Eind_cijfer" is "eindcijfer").
std::string headerKey(std::string_view text) {
    std::string key;
    for (char c : nameKey(text))
        if (c != ' ')
            key += c;
    return key;
}

// Whether a header names a column of grades or points.
bool isGradeHeader(const std::string& header) {
    static const char* const known[] = {"cijfer", "eindcijfer", "grade",  "mark",  "resultaat",
                                        "result", "score",      "punten", "points"};
    std::string key = headerKey(header);
    return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; });
}

// The columns of a results file: those of the student as a roster's are
// found (roster.h), and that of the grades or points. False with the
// reason in plan.problems.
bool resultsColumns(const Table& table, const ResultsOptions& options, StudentColumns& students,
                    std::size_t& grades, ImportPlan& plan) {
    constexpr std::size_t none = StudentColumns::none;
    const auto& rows = table.rows;
    students =
        findStudentColumns(table, {options.nameColumn, options.numberColumn, options.classColumn});
    bool named = students.fullName != none || students.first != none || students.last != none ||
                 !students.named.empty();
    bool given = !options.nameColumn.empty() || !options.numberColumn.empty();
    if (!named && students.number == none) {
        plan.problems.push_back(!students.error.empty()
                                    ? students.error
                                    : std::string(_("no column names the students: say which "
                                                    "with --name-column or --number-column")));
        return false;
    }
    // Without a header row a column of marks could pass for numbers or
    // names: the command line must say which columns are which.
    if (students.headerRow == none && (!given || options.gradeColumn.empty())) {
        plan.problems.push_back(_("the file has no header row that names its columns: say which "
                                  "they are with --name-column or --number-column and "
                                  "--grade-column"));
        return false;
    }
    const TableRow* header = students.headerRow == none ? nullptr : &rows[students.headerRow];
    std::size_t width = 0;
    for (const TableRow& r : rows)
        width = std::max(width, r.cells.size());
    auto used = [&](std::size_t c) {
        return c == students.number || c == students.klass || c == students.fullName ||
               c == students.first || c == students.prefix || c == students.last ||
               std::find(students.named.begin(), students.named.end(), c) != students.named.end();
    };
    grades = none;
    const std::string& g = options.gradeColumn;
    if (!g.empty()) {
        if (std::all_of(g.begin(), g.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            unsigned long n = g.size() < 6 ? std::stoul(g) : 0;
            if (n >= 1 && n <= width)
                grades = n - 1;
        } else if (header != nullptr) {
            for (std::size_t c = 0; c < header->cells.size(); ++c)
                if (headerKey(header->cells[c]) == headerKey(g))
                    grades = c;
        }
        if (grades == none) {
            plan.problems.push_back(fill(_("the file has no column {1}"), {quotedPart(g)}));
            return false;
        }
        return true;
    }
    std::vector<std::size_t> found, rest;
    for (std::size_t c = 0; c < width; ++c) {
        if (used(c))
            continue;
        rest.push_back(c);
        if (header != nullptr && c < header->cells.size() && isGradeHeader(header->cells[c]))
            found.push_back(c);
    }
    // Without a column headed as grades, the one column left is the grades.
    if (found.empty() && rest.size() == 1)
        found = rest;
    if (found.size() != 1) {
        std::string seen;
        for (const std::string& h : (header != nullptr ? *header : rows.front()).cells)
            seen += (seen.empty() ? "" : ", ") + ("\"" + quotedPart(h, 30) + "\"");
        plan.problems.push_back(fill(_("it is not known which column holds the grades; the first "
                                       "row has {1}: say which with --grade-column"),
                                     {seen}));
        return false;
    }
    grades = found[0];
    return true;
}

// The work the results go to: by letter or title, else a new one (0 in
// target, with the new work in the plan). False where --work names none.
bool findTarget(const std::string& wanted, std::uint8_t& target, ImportPlan& plan) {
    std::string problem;
    target = workNamed(wanted, problem);
    if (problem.empty())
        return true;
    // A letter names a work of the list; a new work is given by its title.
    plan.problems.push_back(
        wanted.size() == 1
            ? fill(_("the list has no work {1}: give the title of a new work with --work"), {wanted})
            : problem);
    return false;
}

// The weight and date that the command line gives the work that was there.
void workChanges(std::uint8_t target, const ResultsOptions& options, ImportPlan& plan) {
    auto change = [&](WorkChange::Field field, std::string from, std::string to) {
        if (from == to || (field == WorkChange::Field::date && sameDate(from, to)))
            return;
        WorkChange w;
        w.field = field;
        w.work = target;
        w.from = std::move(from);
        w.to = std::move(to);
        plan.works.push_back(w);
    };
    if (options.weight >= 0)
        change(WorkChange::Field::weight, std::to_string(work(target).weight),
               std::to_string(options.weight));
    if (!options.date.empty())
        change(WorkChange::Field::date, listDate(target), options.date);
}

// A row's grade, from points where --max-points gives them; false, with
// the problem in the plan, where the text is none.
bool rowGrade(const TableRow& row, const std::string& text, const ResultsOptions& options,
              GradeCell& g, ImportPlan& plan) {
    std::string why;
    if (options.maxPoints > 0) {
        if (!pointsCellGrade(text, options, g, why)) {
            plan.problems.push_back(
                fill(_("{1}: {2} is no number of points from 0 to {3}"),
                     {lineOf(row.line), quotedPart(text), pointsText(options.maxPoints)}));
            return false;
        }
    } else if (!parseGradeText(text, g, why)) {
        plan.problems.push_back(lineOf(row.line) + ": " + quotedPart(text) + " " + why);
        return false;
    }
    return true;
}

// The students' rows of the list's class, each matched to a student of the
// list, and their grades for the target work.
void rowGrades(const Table& table, const StudentColumns& columns, std::size_t gradeColumn,
               const ResultsOptions& options, std::uint8_t target, ImportPlan& plan) {
    constexpr std::size_t none = StudentColumns::none;
    const auto& rows = table.rows;
    StudentMatcher matcher;
    std::vector<std::string> labels;
    std::size_t first = columns.headerRow == none ? 0 : columns.headerRow + 1;
    for (std::size_t r = first; r < rows.size(); ++r)
        labels.push_back(columns.number != none ? cellText(cellOf(rows[r], columns.number)) : "");
    chooseNumbers(matcher, labels, plan);
    bool named = columns.fullName != none || columns.first != none || columns.last != none ||
                 !columns.named.empty();
    std::size_t otherClass = 0;
    // A workbook's cell that holds no value (a formula saved without it, a
    // truth or error value) is refused where a grade, class or student is
    // taken from it.
    auto noValueAt = [&](const TableRow& row, std::size_t column) {
        std::string why = column == none ? std::string() : noValue(table, row, column);
        if (!why.empty())
            plan.problems.push_back(why);
        return !why.empty();
    };
    for (std::size_t r = first; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        if (noValueAt(row, columns.klass))
            continue;
        if (columns.klass != none &&
            classKey(cellOf(row, columns.klass)) != classKey(gradeList.classCode.view())) {
            ++otherClass;
            continue;
        }
        bool odd = noValueAt(row, columns.number);
        for (std::size_t c : columns.named)
            odd = noValueAt(row, c) || odd;
        for (std::size_t c : {columns.fullName, columns.first, columns.prefix, columns.last})
            odd = noValueAt(row, c) || odd;
        if (noValueAt(row, gradeColumn) || odd)
            continue;
        // The name as the list would hold it too: a long one shortened as
        // new and add shorten it, keeping the surname.
        NameParts parts = named ? nameParts(row, columns) : NameParts{};
        std::string name = joinedName(parts);
        std::string held = charset::charCount(name) > 20 ? shortenedName(parts, 20) : "";
        std::string label = columns.number != none ? cellText(cellOf(row, columns.number)) : "";
        std::string why;
        std::uint8_t s = matcher.match(label, name, row.line, why, held);
        if (s == 0) {
            plan.problems.push_back(lineOf(row.line) + ": " + why);
            continue;
        }
        GradeCell g = noGrade;
        if (!rowGrade(row, cellText(cellOf(row, gradeColumn)), options, g, plan))
            continue;
        // An empty cell leaves an open grade open: the school's system and
        // a results file have no mark for a work still to be made.
        if (g == noGrade && target <= workCount() && grade(s, target) == openGrade)
            continue;
        takeGrade(plan, s, target, g, nullptr, row.line);
    }
    if (otherClass > 0)
        plan.notes.push_back(
            fill(_("{1} rows of other classes than {2} are left out"),
                 {std::to_string(otherClass), classKey(gradeList.classCode.view())}));
}

} // namespace

ImportPlan planResults(const Table& table, const ResultsOptions& options,
                       const std::string& today) {
    ImportPlan plan;
    if (table.rows.empty()) {
        plan.problems.push_back(_("the file holds no rows"));
        return plan;
    }
    StudentColumns columns;
    std::size_t gradeColumn = 0;
    if (!resultsColumns(table, options, columns, gradeColumn, plan))
        return plan;
    std::uint8_t target = 0;
    if (!findTarget(options.work, target, plan))
        return plan;
    if (target == 0) {
        NewWork n;
        n.title = listText(options.work, 20, "--work", "title");
        n.weight = static_cast<std::uint8_t>(options.weight < 0 ? 1 : options.weight);
        n.dateText = options.date.empty() ? today : options.date;
        plan.newWorks.push_back(n);
        tooManyWorks(plan);
        target = static_cast<std::uint8_t>(workCount() + 1);
    } else {
        workChanges(target, options, plan);
    }
    rowGrades(table, columns, gradeColumn, options, target, plan);
    return plan;
}
