/*
 * Turns the rows of an imported table into an ImportPlan, writes such a plan into the global list,
 * and words it as lines to show. planOwnExport and planResults settle the columns and works first,
 * then match each row to a student and hand the grades to takeGrade; they read the list but leave
 * the writing to applyPlan. A new work is known in the plan by the number it will get, counted on
 * from workCount(). So applyPlan must create the new works in plan order before it writes cells,
 * and planLines must run before applyPlan to show the right letters.
 */
#include "tools/list/import_plan.h"

#include <algorithm>

#include "files/charset.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/class_sheet.h"
#include "tools/list/import_match.h"
#include "tools/list/import_values.h"
#include "tools/list/incoming_text.h"
#include "tools/list/list_texts.h"
#include "tools/list/roster.h"
#include "tools/list/table_file.h"

namespace {

// Rows may be shorter than the widest one, and a column past the end reads as empty text. The
// result refers into the row or to a static string, so the row must outlive it.
const std::string& cellOf(const TableRow& row, std::size_t column) {
    static const std::string none;
    return column < row.cells.size() ? row.cells[column] : none;
}

// The spreadsheet's name of a column counted from 0: "A", "B", ... "AA".
std::string columnName(std::size_t column) {
    std::string name;
    // There is no zero digit in these names, hence the n - 1 in both places. Column 25 gives n =
    // 26 and "Z"; column 26 gives n = 27, first "A", then n = 1 and another "A": "AA".
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::string lineOf(std::size_t line) {
    return fill(_("line {1}"), {std::to_string(line)});
}

// Works count from 1: 1 is 'A', 26 is 'Z', and 27 to 30 are the four characters that follow Z in
// ASCII, ending with '^'.
char letterOf(std::size_t work) {
    return static_cast<char>(64 + work);
}

// A grade as the lines show it: 6,8; ? for the open grade; - for none.
std::string gradeShown(GradeCell g) {
    if (g == openGrade)
        return "?";
    // Grades are held in tenths, so 68 is shown as 6,8. Values above 100 other than the open grade
    // fall through to the dash.
    if (g >= 1 && g <= 100)
        return tenthsText(g, ',');
    return "-";
}

// A cell of the list as the export showed it: 101..254 count as no grade.
GradeCell asExported(GradeCell g) {
    // Without this a stored value of 101..254 would differ from the sheet's empty cell and turn up
    // as a change.
    return g == openGrade || g <= 100 ? g : noGrade;
}

std::string listTitle(std::uint8_t w) {
    return fromListText(work(w).title, work(w).titleSource);
}

std::string listDate(std::uint8_t w) {
    std::string date = fromListText(work(w).date, work(w).dateSource);
    // applyPlan pads dates with '?' to eight characters; without this trimming the fill would
    // count as a difference from the sheet's date.
    while (!date.empty() && (date.back() == '?' || date.back() == ' '))
        date.pop_back();
    return date;
}

// Dates compared as dates where both are, else as texts.
bool sameDate(const std::string& a, const std::string& b) {
    SheetDate da = parseListDate(a), db = parseListDate(b);
    // Year 0 means the text is no date. If either side is none, only identical texts are equal.
    if (da.year != 0 && db.year != 0)
        return da.year == db.year && da.month == db.month && da.day == db.day;
    return a == b;
}

// Three ways: the spreadsheet, the list now, and the export (when there is
// a record). Returns whether the spreadsheet's value is a change, and sets
// conflict when the list changed the same value since.
template <typename T, typename Same>
bool threeWay(const T& sheet, const T& now, const T* exported, Same same, bool& conflict) {
    // Example with 65 at the export and 70 in the list now: a sheet with 65 changes nothing, a
    // sheet with 70 agrees with the list, and a sheet with 80 is a change with a conflict, because
    // 70 is no longer 65.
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

// A weight as a spreadsheet gives it: a whole number 0..100 ("2", "2.0").
bool parseWeight(std::string_view text, std::uint8_t& weight) {
    long h = 0;
    // The value is in hundredths: "2.0" is 200 and gives 2, while "2.5" is 250 and is refused by
    // the remainder. On failure weight keeps its old value, which lets a caller's default stand.
    if (!parseHundredths(text, h) || h < 0 || h > 10000 || h % 100 != 0)
        return false;
    weight = static_cast<std::uint8_t>(h / 100);
    return true;
}

void tooManyWorks(ImportPlan& plan) {
    // The new works must already be in the plan. With 29 in the list and 2 new the total is 31 and
    // a problem is added; exactly 30 is allowed.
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
    // A number beyond workCount() belongs to a new work of the plan, whose cells do not exist yet.
    // Reading them would go past the list's works, so they count as noGrade.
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
    // noGrade also stands for "no exported value". The field has meaning only where there was one,
    // and conflict can be true only then.
    c.exported = exported != nullptr ? *exported : noGrade;
    c.line = line;
    plan.cells.push_back(c);
}

// The record's student that was list student s at the export: the same
// number and name.
const ExportRecord::Student* recordStudent(const ExportRecord& record, std::uint8_t s) {
    // Both sides are compared by key instead of by exact text, so differences that labelKey and
    // nameKey ignore do not separate a student from the record.
    std::string label = labelKey(fromListText(student(s).label, student(s).labelSource));
    std::string name = nameKey(fromListText(student(s).name, student(s).nameSource));
    const ExportRecord::Student* byLabel = nullptr;
    std::size_t labels = 0;
    for (const ExportRecord::Student& r : record.students) {
        if (labelKey(r.label) != label)
            continue;
        // Number and name together settle it at once, also where several students share a number.
        if (nameKey(r.name) == name)
            return &r;
        byLabel = &r;
        ++labels;
    }
    // With the number alone a student renamed since the export is still found, but only if one
    // record has that number. Two students without a number share the same key, count as 2 and
    // give nullptr; their grades are then compared without an exported value.
    return labels == 1 ? byLabel : nullptr;
}

// The columns of the own export's sheet that are works.
struct SheetColumn {
    // Counted from 0 in the table's rows.
    std::size_t column = 0;
    std::uint8_t work = 0; // the list's work; 0 for a new one
    // Counted from 1, so that workCount() + fresh is the number the work will get; the first new
    // work has 1.
    std::size_t fresh = 0; // with work 0: the index in plan.newWorks
};

// The rows' numbers decide matching only when some are the list's.
void chooseNumbers(StudentMatcher& matcher, const std::vector<std::string>& labels,
                   ImportPlan& plan) {
    bool any = false, known = false;
    for (const std::string& l : labels) {
        any = any || !l.empty();
        known = known || matcher.knowsLabel(l);
    }
    // The choice holds for the whole file and must be made before the first match: one known
    // number turns numbers on for all rows.
    matcher.useNumbers(known);
    if (any && !known)
        plan.notes.push_back(_("none of the file's student numbers is a number of the list: the "
                               "rows are matched by name"));
}

} // namespace

// Each flag adds 0 or 1. New works are not counted themselves, as neither the list nor the export
// has a value they could clash with.
std::size_t ImportPlan::conflicts() const {
    std::size_t n = 0;
    for (const CellChange& c : cells)
        n += c.conflict;
    for (const WorkChange& w : works)
        n += w.conflict;
    return n;
}

// Recognises the sheet by the fixed headings of its first four rows, compared exactly. The size
// test comes first because the rows are then indexed directly.
bool isOwnExport(const Table& t) {
    return t.rows.size() >= 4 && cellOf(t.rows[0], 0) == "Werk" &&
           cellOf(t.rows[1], 0) == "Weging" && cellOf(t.rows[2], 0) == "Datum" &&
           cellOf(t.rows[3], 0) == "Nummer" && cellOf(t.rows[3], 1) == "Naam";
}

// Reads the record sheet: row 0 holds the tag, a "1", the list's name and the number of works;
// rows 1 to 3 hold titles, weights and dates; each further row is a student. One cell that does
// not fit makes the whole record fail, since a half-read record would give false conflicts.
bool readExportRecord(const Table& sheet, ExportRecord& record) {
    record = ExportRecord{};
    const auto& rows = sheet.rows;
    if (rows.size() < 4 || cellOf(rows[0], 0) != recordTag || cellOf(rows[0], 1) != "1" ||
        cellOf(rows[1], 0) != "Werk" || cellOf(rows[2], 0) != "Weging" ||
        cellOf(rows[3], 0) != "Datum")
        return false;
    long works = 0;
    // The count comes back in hundredths: "12" is 1200, and the upper bound is scaled to match.
    if (!parseHundredths(cellOf(rows[0], 3), works) || works < 0 || works > 100 * maxWorks)
        return false;
    record.listName = cellOf(rows[0], 2);
    // Column 0 holds the row's heading, so work k stands in column k.
    for (std::size_t k = 1; k <= static_cast<std::size_t>(works / 100); ++k) {
        ExportRecord::Work w;
        w.title = cellOf(rows[1], k);
        if (!parseWeight(cellOf(rows[2], k), w.weight))
            return false;
        w.dateText = cellOf(rows[3], k);
        record.works.push_back(w);
    }
    for (std::size_t r = 4; r < rows.size(); ++r) {
        // Any other kind of row, also an empty one, refuses the record.
        if (cellOf(rows[r], 0) != "Leerling")
            return false;
        ExportRecord::Student s;
        s.label = cellOf(rows[r], 1);
        s.name = cellOf(rows[r], 2);
        // The grades follow the heading, the number and the name, so the first work is in column
        // 3. Each student gets exactly as many grades as there are works.
        for (std::size_t k = 0; k < record.works.size(); ++k) {
            const std::string& g = cellOf(rows[r], 3 + k);
            // The record writes a grade in whole tenths, unlike the sheet itself: "68" is read as
            // 6800 hundredths and kept as 68. An empty cell is refused, because no grade is
            // written as a dash.
            long tenths = 0;
            if (g == "?")
                s.grades.push_back(openGrade);
            else if (g == "-")
                s.grades.push_back(noGrade);
            else if (parseHundredths(g, tenths) && tenths >= 100 && tenths <= 10000 &&
                     tenths % 100 == 0)
                s.grades.push_back(static_cast<GradeCell>(tenths / 100));
            else
                return false;
        }
        record.students.push_back(s);
    }
    // Set last, so a record that failed halfway is not marked as present.
    record.present = true;
    return true;
}

// ---- the own export -----------------------------------------------------------

ImportPlan planOwnExport(const Table& table, const ExportRecord* record,
                         const std::string& today) {
    // Needs a table that isOwnExport accepts: rows[0] to rows[3] are read below without another
    // check.
    ImportPlan plan;
    plan.ownExport = true;
    // A record that was not read counts as none, so the code below needs to test only the pointer.
    if (record != nullptr && !record->present)
        record = nullptr;
    if (record == nullptr)
        plan.notes.push_back(
            _("the file holds no record of the list as it was exported (a CSV file keeps none): "
              "every grade that differs from the list is taken, also where the list was changed "
              "since the export"));
    // Letters and student numbers of another list could fit this one by chance, so nothing else is
    // planned. Only the file name parts are compared.
    if (record != nullptr &&
        fileNamePart(record->listName).view() != fileNamePart(gradeList.fileName.view()).view()) {
        plan.problems.push_back(fill(_("the workbook was exported from {1}, not from this list"),
                                     {quotedPart(record->listName)}));
        return plan;
    }
    const auto& rows = table.rows;
    // Letters refer to the works at the export. With 5 works then and 6 now, a column headed F is
    // not taken as work 6 by its letter; it goes through the title search below. Without a record
    // the present count stands in.
    const std::size_t exportedWorks = record != nullptr ? record->works.size() : workCount();
    std::size_t columns = 0;
    for (const TableRow& r : rows)
        columns = std::max(columns, r.cells.size());

    // The work columns: between Extra and the computed columns, and any
    // column that the spreadsheet added, wherever it stands.
    std::vector<SheetColumn> works;
    // Indexed by work number, with entry 0 unused. A 0 means no column yet, which is unambiguous
    // because work columns start at 2.
    std::vector<std::size_t> columnOfWork(exportedWorks + 1, 0);
    std::vector<std::size_t> pending; // columns that are no work of the export
    // Columns 0 and 1 are the student's number and name.
    for (std::size_t c = 2; c < columns; ++c) {
        std::string head = cellText(cellOf(rows[3], c));
        if (head == "Gemiddelde" || head == "Afgerond")
            continue; // computed: the list computes its own
        if (head == "Extra")
            continue; // not brought back; a sheet may also have left it out
        // The four head rows count too: a column with only a letter or a title is still a work,
        // and only a wholly blank one is skipped.
        bool filled = false;
        for (const TableRow& r : rows)
            filled = filled || !cellText(cellOf(r, c)).empty();
        if (!filled)
            continue;
        std::string where = fill(_("column {1}"), {columnName(c)});
        // "C" gives 3 and "^" gives 30; any other heading, also a lowercase letter, gives 0 and
        // makes the column pending.
        std::size_t letter = head.size() == 1 && head[0] >= 'A' && head[0] <= '^'
                                 ? static_cast<std::size_t>(head[0] - 64)
                                 : 0;
        if (letter >= 1 && letter <= exportedWorks) {
            // The first column keeps the letter; the second is reported and its values are not
            // read.
            if (columnOfWork[letter] != 0) {
                plan.problems.push_back(
                    fill(_("{1} and {2} are both headed {3}: it is not known which is work {3}"),
                         {fill(_("column {1}"), {columnName(columnOfWork[letter])}), where,
                          quotedPart(head)}));
                continue;
            }
            // Recorded before the test for a removed work, so that a second column with the same
            // letter is still reported as a double.
            columnOfWork[letter] = c;
            if (letter > workCount()) {
                plan.problems.push_back(fill(
                    _("{1}: work {2} of the export is no longer in the list"), {where, head}));
                continue;
            }
            works.push_back({c, static_cast<std::uint8_t>(letter), 0});
            continue;
        }
        // Set aside until all lettered columns are known, because the title search must know which
        // works have no column.
        pending.push_back(c);
    }
    // A column without a work's letter is a new work, unless the list has
    // a work of its title that no column stands for: one that an earlier
    // import of this sheet made, or the program since. That one it is, so
    // that the same sheet brought in twice makes no second work.
    for (std::size_t c : pending) {
        std::string where = fill(_("column {1}"), {columnName(c)});
        std::string title = cellText(cellOf(rows[0], c));
        // Candidates are works added after the export and works whose column is missing from the
        // sheet. A column without a title matches none of them.
        std::vector<std::uint8_t> same;
        for (std::uint8_t w = 1; w <= workCount(); ++w)
            if ((w > exportedWorks || columnOfWork[w] == 0) && !title.empty() &&
                nameKey(listTitle(w)) == nameKey(title))
                same.push_back(w);
        if (same.size() > 1) {
            plan.problems.push_back(fill(_("{1}: the list has more than one work {2} that the "
                                           "sheet has no column for: it is not known which"),
                                         {where, quotedPart(title)}));
            continue;
        }
        if (same.size() == 1) {
            // Claims the work, so that a later column with the same title does not take it too.
            // The test also guards the index, as columnOfWork ends at exportedWorks.
            if (same[0] <= exportedWorks)
                columnOfWork[same[0]] = c;
            works.push_back({c, same[0], 0});
            continue;
        }
        // A new work: its title, weight and date in the head rows.
        NewWork n;
        n.title = title;
        if (n.title.empty()) {
            plan.problems.push_back(fill(
                _("{1} holds values but no title in the row Werk: a new work needs its title"),
                {where}));
            continue;
        }
        std::string weight = cellText(cellOf(rows[1], c));
        // An empty weight is no error and leaves the default of NewWork in place.
        if (!weight.empty() && !parseWeight(weight, n.weight)) {
            plan.problems.push_back(fill(_("{1}: the weight {2} is no whole number from 0 to 100"),
                                         {where, quotedPart(weight)}));
            continue;
        }
        std::string date = cellText(cellOf(rows[2], c));
        // An empty text also gives year 0, so the tests below look at the text first: empty means
        // today, a text without a year is a problem.
        SheetDate d = parseSheetDate(date);
        if (!date.empty() && d.year == 0) {
            plan.problems.push_back(fill(_("{1}: the date {2} is no date (dd-mm-yyyy)"), {where, quotedPart(date)}));
            continue;
        }
        n.dateText = date.empty() ? today : listDateText(d);
        n.title = listText(n.title, 20, where, "title");
        plan.newWorks.push_back(n);
        works.push_back({c, 0, plan.newWorks.size()});
    }
    // Runs after the loop, when all new works of the sheet are counted.
    tooManyWorks(plan);

    // The titles, weights and dates of the works that were there.
    for (const SheetColumn& col : works) {
        if (col.work == 0)
            continue;
        std::string where = fill(_("column {1}"), {columnName(col.column)});
        // The record keeps works in the order of the export, so work 1 is entry 0. A work made
        // since then has no entry, and its values are compared with the list alone.
        const ExportRecord::Work* was = record != nullptr && col.work <= record->works.size()
                                            ? &record->works[col.work - 1]
                                            : nullptr;
        // Adds a WorkChange where threeWay finds one. The comparison is passed in because dates
        // are equal as dates and the rest as texts. Each call below first checks that the sheet's
        // cell is not empty, so clearing a title, weight or date in the sheet leaves the list's
        // value.
        auto change = [&](WorkChange::Field field, std::string to, const std::string& now,
                          const std::string* exported, auto same) {
            bool conflict = false;
            if (!threeWay(to, now, exported, same, conflict))
                return;
            WorkChange w;
            w.field = field;
            w.work = col.work;
            w.from = now;
            w.to = std::move(to);
            w.exported = exported != nullptr ? *exported : "";
            w.conflict = conflict;
            plan.works.push_back(w);
        };
        auto sameText = [](const std::string& a, const std::string& b) { return a == b; };
        std::string title = cellText(cellOf(rows[0], col.column));
        // Only a title that is new to both the list and the export goes through listText. One that
        // merely came back unchanged is compared as it is.
        if (!title.empty() && title != listTitle(col.work) &&
            (was == nullptr || title != was->title))
            title = listText(title, 20, where, "title");
        if (!title.empty())
            change(WorkChange::Field::title, title, listTitle(col.work),
                   was != nullptr ? &was->title : nullptr, sameText);
        std::string weightText = cellText(cellOf(rows[1], col.column));
        std::uint8_t weight = 0;
        if (!weightText.empty()) {
            if (!parseWeight(weightText, weight)) {
                plan.problems.push_back(fill(
                    _("{1}: the weight {2} is no whole number from 0 to 100"), {where, quotedPart(weightText)}));
            } else {
                // Both weights become text in the same way, so "2.0" in the sheet equals 2 in the
                // record. The string is a local because change takes its address.
                std::string exported = was != nullptr ? std::to_string(was->weight) : "";
                change(WorkChange::Field::weight, std::to_string(weight),
                       std::to_string(work(col.work).weight), was != nullptr ? &exported : nullptr,
                       sameText);
            }
        }
        std::string dateText = cellText(cellOf(rows[2], col.column));
        if (!dateText.empty()) {
            // A text that is no date is a problem only when it is new. The list can hold such a
            // text itself, and a sheet that brings it back unchanged must pass.
            SheetDate d = parseSheetDate(dateText);
            std::string now = listDate(col.work);
            if (d.year != 0)
                change(WorkChange::Field::date, listDateText(d), now,
                       was != nullptr ? &was->dateText : nullptr, sameDate);
            else if (dateText != now && (was == nullptr || dateText != was->dateText))
                plan.problems.push_back(
                    fill(_("{1}: the date {2} is no date (dd-mm-yyyy)"), {where, quotedPart(dateText)}));
        }
    }

    // The students' rows, up to the class averages.
    StudentMatcher matcher;
    // All numbers are gathered before any row is matched, because chooseNumbers decides for the
    // file as a whole.
    std::vector<std::string> labels;
    for (std::size_t r = 4; r < rows.size(); ++r)
        labels.push_back(cellText(cellOf(rows[r], 0)));
    chooseNumbers(matcher, labels, plan);
    for (std::size_t r = 4; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        // This row holds averages and is no student; rows after it are still read.
        if (cellText(cellOf(row, 0)) == "Klasgemiddelde")
            continue;
        std::string why;
        std::uint8_t s = matcher.match(cellText(cellOf(row, 0)), cellText(cellOf(row, 1)),
                                       row.line, why);
        // Students count from 1, so 0 means no match, with the reason in why. The other rows are
        // still read, so that one run reports all problems.
        if (s == 0) {
            plan.problems.push_back(lineOf(row.line) + ": " + why);
            continue;
        }
        // Looked up by the matched student of the list, not by the text of the row, so a name
        // altered in the sheet does not lose the exported grades.
        const ExportRecord::Student* was = record != nullptr ? recordStudent(*record, s) : nullptr;
        for (const SheetColumn& col : works) {
            // An empty cell parses to noGrade. For an existing work that is a value like any
            // other: emptying a cell that held a 65 at the export plans the removal of that grade.
            GradeCell g = noGrade;
            const std::string& text = cellOf(row, col.column);
            if (!parseGradeText(cellText(text), g, why)) {
                plan.problems.push_back(fill(_("{1}, column {2}: {3} {4}"),
                                             {lineOf(row.line), columnName(col.column),
                                              quotedPart(cellText(text)), why}));
                continue;
            }
            if (col.work == 0) {
                // A new work starts with no grades, so empty cells need no entry. In a list of 5
                // works the second new one has fresh 2 and is planned as work 7.
                if (g != noGrade)
                    takeGrade(plan, s, static_cast<std::uint8_t>(workCount() + col.fresh), g,
                              nullptr, row.line);
                continue;
            }
            // Null when the student is not in the record or the work is newer than the export; the
            // grade is then taken wherever it differs, without a conflict.
            const GradeCell* exported =
                was != nullptr && col.work <= was->grades.size() ? &was->grades[col.work - 1]
                                                                 : nullptr;
            takeGrade(plan, s, col.work, g, exported, row.line);
        }
    }
    return plan;
}

// ---- a results file -------------------------------------------------------------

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
    static const char* const known[] = {"cijfer", "eindcijfer", "grade", "mark", "resultaat",
                                        "result", "score", "punten", "points"};
    // The whole key must be equal: "Cijfer Engels" becomes "cijferengels" and is not recognised.
    std::string key = headerKey(header);
    return std::any_of(std::begin(known), std::end(known),
                       [&](const char* k) { return key == k; });
}

// Points as a teacher writes them: 40, 27,5.
std::string pointsText(long hundredths) {
    std::string text = hundredthsText(static_cast<int>(hundredths), ',');
    // The comma ends this loop, so 40 keeps its own zero: "40,00" becomes "40," and then "40",
    // while "27,50" stops at "27,5".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == ',')
        text.pop_back();
    return text;
}

// The columns of a results file: those of the student as a roster's are
// found (roster.h), and that of the grades or points. False with the
// reason in plan.problems.
bool resultsColumns(const Table& table, const ResultsOptions& options, StudentColumns& students,
                    std::size_t& grades, ImportPlan& plan) {
    constexpr std::size_t none = StudentColumns::none;
    const auto& rows = table.rows;
    students = findStudentColumns(table, {options.nameColumn, options.numberColumn,
                                          options.classColumn});
    // A column with only the prefix of a surname does not count: it could not tell students apart.
    bool named = students.fullName != none || students.first != none ||
                 students.last != none || !students.named.empty();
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
    // The widest row sets the range, as data rows can have more cells than the header.
    std::size_t width = 0;
    for (const TableRow& r : rows)
        width = std::max(width, r.cells.size());
    // Keeps the student's own columns out of the automatic choice below, so that a column of
    // student numbers is not taken for grades.
    auto used = [&](std::size_t c) {
        return c == students.number || c == students.klass || c == students.fullName ||
               c == students.first || c == students.prefix || c == students.last ||
               std::find(students.named.begin(), students.named.end(), c) !=
                   students.named.end();
    };
    grades = none;
    const std::string& g = options.gradeColumn;
    if (!g.empty()) {
        if (std::all_of(g.begin(), g.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            // The command line counts columns from 1, so "3" is index 2. Texts of six or more
            // digits become 0 and are refused, which keeps std::stoul from overflowing. A text of
            // digits is always a position and is not looked up as a heading.
            unsigned long n = g.size() < 6 ? std::stoul(g) : 0;
            if (n >= 1 && n <= width)
                grades = n - 1;
        } else if (header != nullptr) {
            for (std::size_t c = 0; c < header->cells.size(); ++c)
                if (headerKey(header->cells[c]) == headerKey(g))
                    grades = c;
        }
        // Also reached when a heading was given but the file has no header row to find it in.
        if (grades == none) {
            plan.problems.push_back(fill(_("the file has no column {1}"), {quotedPart(g)}));
            return false;
        }
        return true;
    }
    // found holds the columns headed as grades, rest every column that is not the student's.
    // "Naam, Toets" leaves one column in rest, which is taken; "Naam, Cijfer, Score" gives two in
    // found and is refused rather than guessed.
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

} // namespace

ImportPlan planResults(const Table& table, const ResultsOptions& options,
                       const std::string& today) {
    ImportPlan plan;
    const auto& rows = table.rows;
    // Must come first: code below may use rows.front().
    if (rows.empty()) {
        plan.problems.push_back(_("the file holds no rows"));
        return plan;
    }
    StudentColumns columns;
    std::size_t gradeColumn = 0;
    // Trouble with the columns or the work ends the plan at once, since no row can be read without
    // them. Problems in rows are collected instead.
    if (!resultsColumns(table, options, columns, gradeColumn, plan))
        return plan;
    constexpr std::size_t none = StudentColumns::none;

    // The work: by letter or title, else a new one.
    std::uint8_t target = 0;
    std::string wanted = options.work;
    // A single character in these ranges is always a letter of the list and is not tried as a
    // title. Lowercase stops at z because only real letters have a lowercase form.
    if (wanted.size() == 1 && ((wanted[0] >= 'A' && wanted[0] <= '^') ||
                               (wanted[0] >= 'a' && wanted[0] <= 'z'))) {
        char letter = wanted[0] >= 'a' ? static_cast<char>(wanted[0] - 'a' + 'A') : wanted[0];
        // 'b' becomes 'B', 66 - 64 = 2. A letter past the last work is an error and makes no new
        // work, since a title of one letter could not be told from a work's letter.
        if (static_cast<std::size_t>(letter - 64) > workCount()) {
            plan.problems.push_back(fill(
                _("the list has no work {1}: give the title of a new work with --work"), {wanted}));
            return plan;
        }
        target = static_cast<std::uint8_t>(letter - 64);
    } else {
        std::vector<std::uint8_t> found;
        // An empty key is kept from matching, or a blank --work would pick a work without a title.
        for (std::uint8_t w = 1; w <= workCount(); ++w)
            if (nameKey(listTitle(w)) == nameKey(wanted) && !nameKey(wanted).empty())
                found.push_back(w);
        if (found.size() > 1) {
            plan.problems.push_back(fill(_("{1} is the title of more than one work: name it by its "
                                           "letter"),
                                         {quotedPart(wanted)}));
            return plan;
        }
        // No match leaves target at 0, which means a new work below.
        if (found.size() == 1)
            target = found[0];
    }
    if (target == 0) {
        NewWork n;
        n.title = listText(wanted, 20, "--work", "title");
        // A negative weight means that none was given; 0 is a real weight and is kept.
        n.weight = static_cast<std::uint8_t>(options.weight < 0 ? 1 : options.weight);
        n.dateText = options.date.empty() ? today : options.date;
        plan.newWorks.push_back(n);
        tooManyWorks(plan);
        // One past the list is the number applyPlan will give this work. takeGrade recognises it
        // as new by that and reads no cells for it.
        target = static_cast<std::uint8_t>(workCount() + 1);
    } else {
        // A results file has no record of an export, so these changes never carry a conflict.
        // Dates are also compared by meaning, so another way of writing the same day is no change.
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

    StudentMatcher matcher;
    std::vector<std::string> labels;
    // Without a header row the first row is already a student.
    std::size_t first = columns.headerRow == none ? 0 : columns.headerRow + 1;
    // Without a column of numbers the labels are all empty; chooseNumbers then adds no note about
    // unknown numbers.
    for (std::size_t r = first; r < rows.size(); ++r)
        labels.push_back(columns.number != none ? cellText(cellOf(rows[r], columns.number)) : "");
    chooseNumbers(matcher, labels, plan);
    bool named = columns.fullName != none || columns.first != none || columns.last != none ||
                 !columns.named.empty();
    std::size_t otherClass = 0;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        // Tested before matching, so that students of another class are counted for one note at
        // the end and not reported one by one as unknown.
        if (columns.klass != none &&
            classKey(cellOf(row, columns.klass)) != classKey(gradeList.classCode.view())) {
            ++otherClass;
            continue;
        }
        // The name as the list would hold it too: a long one shortened as
        // new and add shorten it, keeping the surname.
        NameParts parts = named ? nameParts(row, columns) : NameParts{};
        std::string name = joinedName(parts);
        // Counted in characters, not bytes, so accented letters do not make a name too long. held
        // stays empty for a name that fits in 20.
        std::string held = charset::charCount(name) > 20 ? shortenedName(parts, 20) : "";
        std::string label = columns.number != none ? cellText(cellOf(row, columns.number)) : "";
        std::string why;
        std::uint8_t s = matcher.match(label, name, row.line, why, held);
        if (s == 0) {
            plan.problems.push_back(lineOf(row.line) + ": " + why);
            continue;
        }
        std::string text = cellText(cellOf(row, gradeColumn));
        GradeCell g = noGrade;
        // With a maximum the number is points and is converted. Empty cells and "?" hold no points
        // and go to parseGradeText, which gives noGrade or the open grade.
        if (options.maxPoints > 0 && !text.empty() && text != "?") {
            long points = 0;
            if (!parseHundredths(text, points) || points < 0 || points > options.maxPoints) {
                plan.problems.push_back(fill(_("{1}: {2} is no number of points from 0 to {3}"),
                                             {lineOf(row.line), quotedPart(text),
                                              pointsText(options.maxPoints)}));
                continue;
            }
            // Example: 30 points of 40 with n-term 1,0 is 1 + 9 * 0.75 = 7.75, rounded up and kept
            // as 78 tenths.
            g = pointsGrade(points, options.maxPoints, options.nTerm);
        } else if (!parseGradeText(text, g, why)) {
            plan.problems.push_back(lineOf(row.line) + ": " + quotedPart(text) + " " + why);
            continue;
        }
        // There is no exported value, so each difference from the list is taken. An empty cell
        // therefore plans the removal of a grade the list has.
        takeGrade(plan, s, target, g, nullptr, row.line);
    }
    if (otherClass > 0)
        plan.notes.push_back(fill(_("{1} rows of other classes than {2} are left out"),
                                  {std::to_string(otherClass),
                                   classKey(gradeList.classCode.view())}));
    return plan;
}

// ---- applying and showing -----------------------------------------------------------

void applyPlan(const ImportPlan& plan, const std::string& where) {
    // A list of ASCII only is the same bytes in both character sets: it
    // becomes a UTF-8 list when a new title needs it, as with new names.
    bool beyond = false;
    // New titles and changed titles both count; weights and dates play no part in the choice of
    // character set.
    for (const NewWork& n : plan.newWorks)
        beyond = beyond || !charset::isAscii(n.title);
    for (const WorkChange& w : plan.works)
        beyond = beyond || (w.field == WorkChange::Field::title && !charset::isAscii(w.to));
    // Settled before the first storeText, so that all titles of the plan are stored under the same
    // character set. A cp437 list that already holds other characters keeps its set, because its
    // bytes would mean something else in UTF-8.
    if (beyond && gradeList.charset == Charset::cp437 && listIsAscii())
        gradeList.charset = Charset::utf8;

    for (const NewWork& n : plan.newWorks) {
        // workCount() gives a reference, so this makes room and numbers the work in one step:
        // after 5 works the first new one is 6, the number its cells have in the plan.
        std::uint8_t w = ++workCount();
        WorkRecord& r = work(w);
        // Clears whatever the slot held before, as do the grades below; only the students' cells
        // named in the plan are filled afterwards.
        r = WorkRecord{};
        storeText(n.title, r.title, r.titleSource, where, "title");
        r.weight = n.weight;
        // Dates have a fixed width of eight; the '?' fill is what listDate takes off again.
        r.date = paddedWith<8>(n.dateText, '?');
        for (std::uint8_t s = 1; s <= studentCount(); ++s)
            grade(s, w) = noGrade;
    }
    for (const WorkChange& c : plan.works) {
        WorkRecord& r = work(c.work);
        switch (c.field) {
        case WorkChange::Field::title:
            storeText(c.to, r.title, r.titleSource, where, "title");
            break;
        case WorkChange::Field::weight:
            // Both planners write this text with std::to_string, so it is a plain number that
            // std::stoi can read.
            r.weight = static_cast<std::uint8_t>(std::stoi(c.to));
            break;
        case WorkChange::Field::date:
            r.date = paddedWith<8>(c.to, '?');
            // The source text belongs to the old date, and fromListText is given it together with
            // the date; left in place it would no longer fit.
            r.dateSource = SourceText<8>{};
            break;
        }
    }
    // Comes last, when the new works exist. The conflict flags and plan.problems are not looked at
    // here, so a caller who wants to stop for them must do so before this call.
    for (const CellChange& c : plan.cells)
        grade(c.student, c.work) = c.to;
}

std::vector<std::string> planLines(const ImportPlan& plan) {
    std::vector<std::string> lines;
    // A date without the blanks that stand for leading zeros: 1/2/24.
    auto trimmedDate = [](std::string d) {
        // The list leads single digits with a blank, so " 1/ 2/24" is shown without either.
        d.erase(std::remove(d.begin(), d.end(), ' '), d.end());
        return d;
    };
    for (std::size_t k = 0; k < plan.newWorks.size(); ++k) {
        const NewWork& n = plan.newWorks[k];
        // These works are not in the list yet: with 5 works the first new one is 5 + 0 + 1 = 6,
        // shown as F.
        lines.push_back(fill(_("{1}  new work: {2}, weight {3}, date {4}"),
                             {std::string(1, letterOf(workCount() + k + 1)), n.title,
                              std::to_string(n.weight), trimmedDate(n.dateText)}));
    }
    for (const WorkChange& w : plan.works) {
        // N_ only marks the word for translation; the lookup happens where the line is filled.
        const char* field = w.field == WorkChange::Field::title    ? N_("title")
                            : w.field == WorkChange::Field::weight ? N_("weight")
                                                                   : N_("date");
        std::string from = w.field == WorkChange::Field::date ? trimmedDate(w.from) : w.from;
        std::string to = w.field == WorkChange::Field::date ? trimmedDate(w.to) : w.to;
        std::string letter(1, letterOf(w.work));
        if (w.conflict)
            lines.push_back(fill(_("conflict: {1}  {2}: {3} in the list, {4} in the spreadsheet, "
                                   "{5} at the export"),
                                 {letter, _(field), from, to,
                                  w.field == WorkChange::Field::date ? trimmedDate(w.exported)
                                                                     : w.exported}));
        else
            lines.push_back(fill(_("{1}  {2}: {3} → {4}"), {letter, _(field), from, to}));
    }
    // The plan is const and its cells stand in the order of the file, so a copy is sorted by
    // student and then by work. Cells with the same student and work keep their order, so the last
    // one shown is also the last one applyPlan writes.
    std::vector<CellChange> cells = plan.cells;
    std::stable_sort(cells.begin(), cells.end(), [](const CellChange& a, const CellChange& b) {
        return a.student != b.student ? a.student < b.student : a.work < b.work;
    });
    for (const CellChange& c : cells) {
        std::string name = fromListText(student(c.student).name, student(c.student).nameSource);
        std::string letter(1, letterOf(c.work));
        if (c.conflict)
            lines.push_back(fill(_("conflict: {1}  {2}  {3} in the list, {4} in the spreadsheet, "
                                   "{5} at the export"),
                                 {name, letter, gradeShown(c.from), gradeShown(c.to),
                                  gradeShown(c.exported)}));
        else
            lines.push_back(fill(_("{1}  {2}  {3} → {4}"),
                                 {name, letter, gradeShown(c.from), gradeShown(c.to)}));
    }
    return lines;
}
