/*
 * Turns a spreadsheet made by the list's own export into an ImportPlan, then shows, trims or
 * applies that plan. planOwnExport first sorts the columns into works, then compares the head rows
 * and the students' grades with the list and, where there is one, with the record that
 * readExportRecord read. Refusals gather in plan.problems instead of stopping the work, so one run
 * can report many. The list in memory is shared state: planning only reads it, applyPlan alone
 * changes it. Work numbers in a plan count on from workCount(), so a plan fits only the list as it
 * stood when the plan was made.
 */
#include "tools/list/import/import_plan.h"

#include <algorithm>

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/import/import_match.h"
#include "tools/list/import/import_steps.h"
#include "tools/list/import/import_values.h"
#include "tools/list/tables/incoming_text.h"
#include "tools/list/text/list_texts.h"

namespace {

// A grade as the lines show it, with the decimal mark of the language the
// lines are in (6.8, in Dutch 6,8); ? for the open grade; - for none.
std::string gradeShown(GradeCell g) {
    // The open grade is tested first, so it shows as ? whatever its stored value. Grades are whole
    // tenths: 68 shows as 6.8 and 100 as 10.0 or its Dutch form.
    if (g == openGrade)
        return "?";
    if (g >= 1 && g <= 100)
        return tenthsText(g, decimalMark());
    return "-";
}

// A weight as a spreadsheet gives it: a whole number 0..100 ("2", "2.0").
bool parseWeight(std::string_view text, std::uint8_t& weight) {
    long h = 0;
    // The parsed value is in hundredths: "2.0" gives 200 and so weight 2, while "2.5" gives 250,
    // leaves a remainder of 50 and is refused. On false, `weight` keeps what it held, which
    // newWorks relies on for its default.
    if (!parseHundredths(text, h) || h < 0 || h > 10000 || h % 100 != 0)
        return false;
    weight = static_cast<std::uint8_t>(h / 100);
    return true;
}

// The record's student that was list student s at the export: the same
// number and name.
const ExportRecord::Student* recordStudent(const ExportRecord& record, std::uint8_t s) {
    // Both sides go through the same keys, so the list's stored text and the record's text are
    // compared in one form.
    std::string label = labelKey(fromListText(student(s).label, student(s).labelSource));
    std::string name = nameKey(fromListText(student(s).name, student(s).nameSource));
    const ExportRecord::Student* byLabel = nullptr;
    std::size_t labels = 0;
    for (const ExportRecord::Student& r : record.students) {
        if (labelKey(r.label) != label)
            continue;
        if (nameKey(r.name) == name)
            return &r;
        // A student with this number but another name is kept as a second choice, so a student
        // renamed in the list since the export is still found. The search goes on, as a later one
        // may fit both number and name.
        byLabel = &r;
        ++labels;
    }
    // Two record students with the same number and neither with the name give nullptr: the grades
    // are then compared without an export value instead of with the wrong student's.
    return labels == 1 ? byLabel : nullptr;
}

// The columns of the own export's sheet that are works.
struct SheetColumn {
    std::size_t column = 0;
    std::uint8_t work = 0; // the list's work; 0 for a new one
    // Counted from 1, as it is the size of plan.newWorks after the work was added. In a list of 4
    // works the second new one has fresh 2 and becomes work 4 + 2 = 6, the number applyPlan gives
    // it too.
    std::size_t fresh = 0; // with work 0: the index in plan.newWorks
    bool points = false;   // its cells are points (--points), not grades
};

// Whether a value is one a column of grades or points holds: a number or
// the open grade.
bool isValueText(const std::string& text) {
    long n = 0;
    return text == "?" || text == "???" || parseHundredths(text, n);
}

// A column of notes: the students' rows hold text in it, and nothing of
// it is a number or the open grade.
bool isNotesColumn(const std::vector<TableRow>& rows, std::size_t c) {
    bool text = false;
    for (std::size_t r = exportSheet::firstStudentRow; r < rows.size(); ++r) {
        // A number in the class average row would otherwise keep a column of notes from being seen
        // as one.
        if (cellText(cellOf(rows[r], exportSheet::labelColumn)) == exportSheet::classAverageHead)
            continue;
        std::string t = cellText(cellOf(rows[r], c));
        if (t.empty())
            continue;
        // One number or open grade is enough to make it a column of values. A column with "7" and
        // "ill" is therefore no notes column, and its cells go on to be read one by one.
        if (isValueText(t))
            return false;
        text = true;
    }
    // False when the students' rows hold nothing, so a column with only a title can still become a
    // new work.
    return text;
}

} // namespace

std::size_t ImportPlan::conflicts() const {
    std::size_t n = 0;
    // A bool adds 0 or 1, so this counts the entries marked as conflicts. New works have no such
    // mark, as the list holds nothing they could clash with.
    for (const CellChange& c : cells)
        n += c.conflict;
    for (const WorkChange& w : works)
        n += w.conflict;
    return n;
}


bool readExportRecord(const Table& sheet, ExportRecord& record) {
    // Clears what an earlier call left, so `present` is false on every early return below. After a
    // false return the record may be partly filled and must not be used.
    record = ExportRecord{};
    const auto& rows = sheet.rows;
    // The size is tested first because the terms after it index the head rows directly. The tag,
    // the version and the row heads must all be exact: a record of another version is treated as
    // no record.
    if (rows.size() < recordSheet::firstStudentRow ||
        cellOf(rows[recordSheet::tagRow], 0) != recordTag ||
        cellOf(rows[recordSheet::tagRow], recordSheet::versionColumn) != recordSheet::version ||
        cellOf(rows[recordSheet::titleRow], 0) != exportSheet::titleHead ||
        cellOf(rows[recordSheet::weightRow], 0) != exportSheet::weightHead ||
        cellOf(rows[recordSheet::dateRow], 0) != exportSheet::dateHead)
        return false;
    // Read in hundredths like other numbers: "3" gives 300, hence the bound of 100 * maxWorks and
    // the division by 100 in the loop.
    long works = 0;
    if (!parseHundredths(cellOf(rows[recordSheet::tagRow], recordSheet::workCountColumn), works) ||
        works < 0 || works > 100 * maxWorks)
        return false;
    record.listName = cellOf(rows[recordSheet::tagRow], recordSheet::listNameColumn);
    for (std::size_t k = 0; k < static_cast<std::size_t>(works / 100); ++k) {
        ExportRecord::Work w;
        w.title = cellOf(rows[recordSheet::titleRow], recordSheet::firstWorkColumn + k);
        if (!parseWeight(cellOf(rows[recordSheet::weightRow], recordSheet::firstWorkColumn + k),
                         w.weight))
            return false;
        w.dateText = cellOf(rows[recordSheet::dateRow], recordSheet::firstWorkColumn + k);
        record.works.push_back(w);
    }
    for (std::size_t r = recordSheet::firstStudentRow; r < rows.size(); ++r) {
        // Every row from here to the end must be a student's. One stray row makes the whole record
        // refused, so that no grade is compared with half a record.
        if (cellOf(rows[r], 0) != exportSheet::recordStudentTag)
            return false;
        ExportRecord::Student s;
        s.label = cellOf(rows[r], recordSheet::labelColumn);
        s.name = cellOf(rows[r], recordSheet::nameColumn);
        for (std::size_t k = 0; k < record.works.size(); ++k) {
            // The record holds grades as whole tenths, not as the sheet shows them: "68" parses to
            // 6800 hundredths and is stored as 68, while "6.8" gives 680, has a remainder and is
            // refused.
            const std::string& g = cellOf(rows[r], recordSheet::firstGradeColumn + k);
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
        // Each student stored here has exactly one grade per work, "-" included, so a grade's
        // index is the work's number less 1. The function grades() depends on that.
        record.students.push_back(s);
    }
    // Set last, when every row has been read: planOwnExport takes a record without it as none at
    // all.
    record.present = true;
    return true;
}

// ---- the own export -----------------------------------------------------------

namespace {

// The sheet's columns that are works: found by the letter in the row of
// column names, or by a title for a column without one.
struct WorkColumns {
    std::vector<SheetColumn> works;
    // Has one place more than the export has works, so that a work's number is its index. 0 can
    // mean none as long as the scan for works starts past column 0.
    std::vector<std::size_t> columnOfWork; // by the export's work letter: its column, 0 none
    std::vector<std::size_t> pending;      // filled columns that are no work of the export
};

std::string columnText(std::size_t column) {
    return fill(_("column {1}"), {spreadsheetColumnName(column)});
}

// A workbook's cell that holds no value (a formula saved without it, a truth
// or error value) is refused where a grade, title, weight, date or student is
// taken from it.
bool noValueAt(const Table& table, const TableRow& row, std::size_t column, ImportPlan& plan) {
    std::string why = noValue(table, row, column);
    // The caller learns from the result that the cell was reported, and must then leave its text
    // alone.
    if (!why.empty())
        plan.problems.push_back(why);
    return !why.empty();
}

// The work columns: between Extra and the computed columns, and any column
// that the spreadsheet added, wherever it stands. A column headed by a
// work's letter is that work; the others wait for their titles.
WorkColumns lettered(const Table& table, std::size_t exportedWorks, ImportPlan& plan) {
    const auto& rows = table.rows;
    // Rows can differ in length, so the widest one sets the range. A column that was added may
    // have cells in a few rows only.
    std::size_t columns = 0;
    for (const TableRow& r : rows)
        columns = std::max(columns, r.cells.size());
    WorkColumns found;
    found.columnOfWork.assign(exportedWorks + 1, 0);
    for (std::size_t c = exportSheet::extraColumn; c < columns; ++c) {
        std::string head = cellText(cellOf(rows[exportSheet::headRow], c));
        if (head == exportSheet::averageHead || head == exportSheet::wholeHead)
            continue; // computed: the list computes its own
        if (head == exportSheet::extraHead)
            continue; // not brought back; a sheet may also have left it out
        // The head rows count too: a work's column with only its letter is filled and keeps its
        // place, while a wholly blank column is passed over.
        bool filled = false;
        for (const TableRow& r : rows)
            filled = filled || !cellText(cellOf(r, c)).empty();
        if (!filled)
            continue;
        bool odd = false;
        // noValueAt stands before `|| odd` so that it runs for each head cell and reports all of
        // them. The other way round, the first bad cell would hide the rest.
        for (std::size_t r = 0; r < exportSheet::firstStudentRow; ++r)
            odd = noValueAt(table, rows[r], c, plan) || odd;
        if (odd)
            continue;
        std::string where = columnText(c);
        // Only a heading of one character can be a work's letter. With 3 works exported, the
        // letter of a fourth is not the export's, so that column is treated like one without a
        // letter.
        std::size_t letter = head.size() == 1 ? workOfLetter(head[0]) : 0;
        if (letter >= 1 && letter <= exportedWorks) {
            if (found.columnOfWork[letter] != 0) {
                plan.problems.push_back(
                    fill(_("{1} and {2} are both headed {3}: it is not known which is work {3}"),
                         {columnText(found.columnOfWork[letter]), where, quotedPart(head)}));
                continue;
            }
            // Noted before the test on workCount(), so a second column with the letter of a work
            // that has gone is still reported as a double.
            found.columnOfWork[letter] = c;
            if (letter > workCount()) {
                plan.problems.push_back(
                    fill(_("{1}: work {2} of the export is no longer in the list"), {where, head}));
                continue;
            }
            // `points` stays false here, so a column with an export letter holds grades even with
            // --points.
            found.works.push_back({c, static_cast<std::uint8_t>(letter), 0});
            continue;
        }
        // Reached only by columns without a work's letter. Text in a lettered column is not
        // skipped this way but read, and judged, as a grade.
        if (isNotesColumn(rows, c)) {
            std::string shown = cellText(cellOf(rows[exportSheet::headRow], c));
            if (shown.empty())
                shown = cellText(cellOf(rows[exportSheet::titleRow], c));
            plan.notes.push_back(
                shown.empty() ? fill(_("column {1} skipped: no grades"), {spreadsheetColumnName(c)})
                              : fill(_("column {1} ({2}) skipped: no grades"),
                                     {spreadsheetColumnName(c), quotedPart(shown, 30)}));
            continue;
        }
        // Left for newWorks, which can match titles only when all letters have been handed out.
        found.pending.push_back(c);
    }
    return found;
}

// A column without a work's letter is a new work, unless the list has a
// work of its title that no column stands for: one that an earlier import of
// this sheet made, or the program since. That one it is, so that the same
// sheet brought in twice makes no second work. With `points` (--points) the
// cells of these columns are points.
void newWorks(const std::vector<TableRow>& rows, std::size_t exportedWorks,
              const std::string& today, bool points, WorkColumns& found, ImportPlan& plan) {
    for (std::size_t c : found.pending) {
        std::string where = columnText(c);
        std::string title = cellText(cellOf(rows[exportSheet::titleRow], c));
        std::vector<std::uint8_t> same;
        // A work is free for this title when it was added after the export or when its letter's
        // column is missing. The test on exportedWorks comes first as it also keeps the index
        // within columnOfWork. With 3 works exported and a fourth made by an earlier import, a
        // column with the fourth's title becomes work 4 again.
        for (std::uint8_t w = 1; w <= workCount(); ++w)
            if ((w > exportedWorks || found.columnOfWork[w] == 0) && !title.empty() &&
                nameKey(listTitle(w)) == nameKey(title))
                same.push_back(w);
        if (same.size() > 1) {
            plan.problems.push_back(fill(_("{1}: the list has more than one work {2} that the "
                                           "sheet has no column for: it is not known which"),
                                         {where, quotedPart(title)}));
            continue;
        }
        if (same.size() == 1) {
            // Takes the place of the missing letter, so that a further column with this title no
            // longer finds that exported work free. Works added since the export have no place in
            // columnOfWork.
            if (same[0] <= exportedWorks)
                found.columnOfWork[same[0]] = c;
            found.works.push_back({c, same[0], 0, points});
            continue;
        }
        // A new work: its title, weight and date in the head rows.
        NewWork n;
        n.title = title;
        if (n.title.empty()) {
            plan.problems.push_back(
                fill(_("{1} holds values but no title in the row Werk: a new work needs its title"),
                     {where}));
            continue;
        }
        std::string weight = cellText(cellOf(rows[exportSheet::weightRow], c));
        // An empty cell is no error: the weight stays at the 1 that NewWork starts with.
        if (!weight.empty() && !parseWeight(weight, n.weight)) {
            plan.problems.push_back(fill(_("{1}: the weight {2} is no whole number from 0 to 100"),
                                         {where, quotedPart(weight)}));
            continue;
        }
        std::string date = cellText(cellOf(rows[exportSheet::dateRow], c));
        SheetDate d = parseSheetDate(date);
        // parseSheetDate gives year 0 for what it can't read. Only a cell with text in it is
        // refused for that; an empty one gets `today` below.
        if (!date.empty() && d.year == 0) {
            plan.problems.push_back(
                fill(_("{1}: the date {2} is no date (dd-mm-yyyy)"), {where, quotedPart(date)}));
            continue;
        }
        n.dateText = date.empty() ? today : listDateText(d);
        n.title = listText(n.title, 20, where, "title");
        plan.newWorks.push_back(n);
        // Must follow the push_back, as the new size is the work's `fresh`. A column refused above
        // gets no entry in found.works, so its grades are not read.
        found.works.push_back({c, 0, plan.newWorks.size(), points});
    }
}

// The title, weight and date of a work that was there, from the head rows of
// its column; `was` is the work as exported, when the export recorded it.
void headChanges(const std::vector<TableRow>& rows, const SheetColumn& col,
                 const ExportRecord::Work* was, ImportPlan& plan) {
    std::string where = columnText(col.column);
    auto change = [&](WorkChange::Field field, std::string to, const std::string& now,
                      const std::string* exported, auto same) {
        // threeWay weighs the sheet's value against the list's and the export's; false means there
        // is nothing to change and no entry is made. `same` is passed in because dates are
        // compared by sameDate, titles and weights as plain text.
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
    std::string title = cellText(cellOf(rows[exportSheet::titleRow], col.column));
    // Only a title that is neither the list's nor the export's is put in the list's form. One that
    // nobody touched goes to the comparison exactly as it was written.
    if (!title.empty() && title != listTitle(col.work) && (was == nullptr || title != was->title))
        title = listText(title, 20, where, "title");
    // An emptied title cell changes nothing; the same holds for the weight and the date below. A
    // head value can be replaced through the sheet but not cleared.
    if (!title.empty())
        change(WorkChange::Field::title, title, listTitle(col.work),
               was != nullptr ? &was->title : nullptr, sameText);
    std::string weightText = cellText(cellOf(rows[exportSheet::weightRow], col.column));
    std::uint8_t weight = 0;
    if (!weightText.empty()) {
        if (!parseWeight(weightText, weight)) {
            plan.problems.push_back(fill(_("{1}: the weight {2} is no whole number from 0 to 100"),
                                         {where, quotedPart(weightText)}));
        } else {
            // All three weights are compared as the digits of a parsed number, so "2.0" in the
            // sheet equals a 2 in the list and makes no change.
            std::string exported = was != nullptr ? std::to_string(was->weight) : "";
            change(WorkChange::Field::weight, std::to_string(weight),
                   std::to_string(work(col.work).weight), was != nullptr ? &exported : nullptr,
                   sameText);
        }
    }
    std::string dateText = cellText(cellOf(rows[exportSheet::dateRow], col.column));
    if (!dateText.empty()) {
        SheetDate d = parseSheetDate(dateText);
        std::string now = listDate(col.work);
        // Text that is no date is a problem only when it is new. A list may itself hold such text,
        // and it then comes back unchanged from the sheet without being refused.
        if (d.year != 0)
            change(WorkChange::Field::date, listDateText(d), now,
                   was != nullptr ? &was->dateText : nullptr, sameDate);
        else if (dateText != now && (was == nullptr || dateText != was->dateText))
            plan.problems.push_back(fill(_("{1}: the date {2} is no date (dd-mm-yyyy)"),
                                         {where, quotedPart(dateText)}));
    }
}

// The grades of the students' rows, up to the class averages, in the work
// columns; the points of a column of points turned into grades by `scale`.
void grades(const Table& table, const ExportRecord* record, const std::vector<SheetColumn>& works,
            const ResultsOptions& scale, ImportPlan& plan) {
    const auto& rows = table.rows;
    StudentMatcher matcher;
    // The numbers of all rows are gathered before the first match, because whether numbers count
    // at all is decided once for the whole file.
    std::vector<std::string> labels;
    for (std::size_t r = exportSheet::firstStudentRow; r < rows.size(); ++r)
        labels.push_back(cellText(cellOf(rows[r], exportSheet::labelColumn)));
    chooseNumbers(matcher, labels, plan);
    for (std::size_t r = exportSheet::firstStudentRow; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        // Only the row of averages itself is passed over: rows below it are still read as
        // students.
        if (cellText(cellOf(row, exportSheet::labelColumn)) == exportSheet::classAverageHead)
            continue;
        // The number and the name are both checked before the row is dropped, so that both are
        // reported when both hold no value.
        bool odd = noValueAt(table, row, exportSheet::labelColumn, plan);
        if (noValueAt(table, row, exportSheet::nameColumn, plan) || odd)
            continue;
        std::string why;
        // Call this once per row and in file order: the matcher remembers who was taken, and a
        // second row for the same student gets 0 with a reason.
        std::uint8_t s =
            matcher.match(cellText(cellOf(row, exportSheet::labelColumn)),
                          cellText(cellOf(row, exportSheet::nameColumn)), row.line, why);
        if (s == 0) {
            plan.problems.push_back(lineOf(row.line) + ": " + why);
            continue;
        }
        // nullptr without a record, or when the record has no one student that fits. The row's
        // grades are then compared with the list alone.
        const ExportRecord::Student* was = record != nullptr ? recordStudent(*record, s) : nullptr;
        for (const SheetColumn& col : works) {
            GradeCell g = noGrade;
            const std::string& text = cellOf(row, col.column);
            if (noValueAt(table, row, col.column, plan))
                continue;
            bool read = col.points ? pointsCellGrade(cellText(text), scale, g, why)
                                   : parseGradeText(cellText(text), g, why);
            if (!read) {
                plan.problems.push_back(fill(_("{1}, column {2}: {3} {4}"),
                                             {lineOf(row.line), spreadsheetColumnName(col.column),
                                              quotedPart(cellText(text)), why}));
                continue;
            }
            // applyPlan starts a new work with no grade for anyone, so only real grades need an
            // entry. There is no export value to pass, as the work did not exist then.
            if (col.work == 0) {
                if (g != noGrade)
                    takeGrade(plan, s, static_cast<std::uint8_t>(workCount() + col.fresh), g,
                              nullptr, row.line);
                continue;
            }
            // A work matched by title may have been added after the export and so lie beyond the
            // recorded grades. It has no export value, and the size test keeps the index in range.
            const GradeCell* exported = was != nullptr && col.work <= was->grades.size()
                                            ? &was->grades[col.work - 1]
                                            : nullptr;
            // A cell read as no grade is passed on too, unlike for a new work: here the list may
            // hold a grade that differs from it.
            takeGrade(plan, s, col.work, g, exported, row.line);
        }
    }
}

} // namespace

ImportPlan planOwnExport(const Table& table, const ExportRecord* record, const std::string& today,
                         const ResultsOptions& scale) {
    ImportPlan plan;
    plan.ownExport = true;
    // From here on nullptr alone means that there is no record, which is the only test the steps
    // below make.
    if (record != nullptr && !record->present)
        record = nullptr;
    if (record == nullptr)
        plan.notes.push_back(
            _("the file holds no record of the list as it was exported (a CSV file keeps none): "
              "every grade that differs from the list is taken, also where the list was changed "
              "since the export"));
    // Comparing with the record of another list would give false changes and conflicts all over,
    // so this problem ends the planning at once and stands alone.
    if (record != nullptr &&
        fileNamePart(record->listName).view() != fileNamePart(gradeList.fileName.view()).view()) {
        plan.problems.push_back(fill(_("the workbook was exported from {1}, not from this list"),
                                     {quotedPart(record->listName)}));
        return plan;
    }
    const auto& rows = table.rows;
    // Without a record the list's present number of works stands in, so each of its letters is
    // accepted as a work's column.
    const std::size_t exportedWorks = record != nullptr ? record->works.size() : workCount();

    WorkColumns found = lettered(table, exportedWorks, plan);
    // With --points, the columns that are no work of the export hold points.
    const bool points = scale.maxPoints > 0;
    // The order matters: lettered fills columnOfWork, which this needs to see which works are
    // free, and the grades come last as they need the numbers of the new works.
    newWorks(rows, exportedWorks, today, points, found, plan);
    tooManyWorks(plan);
    // none_of is also true for an empty list, so the note appears as well when no work column was
    // found at all.
    if (points && std::none_of(found.works.begin(), found.works.end(),
                               [](const SheetColumn& col) { return col.points; }))
        plan.notes.push_back(_("--points: the sheet has no column of a new work, so every column "
                               "holds grades"));
    // A new work is left out because newWorks has already taken its title, weight and date from
    // the same rows.
    for (const SheetColumn& col : found.works)
        if (col.work != 0)
            headChanges(rows, col,
                        record != nullptr && col.work <= record->works.size()
                            ? &record->works[col.work - 1]
                            : nullptr,
                        plan);
    grades(table, record, found.works, scale, plan);
    return plan;
}

// ---- applying and showing -----------------------------------------------------------

void applyPlan(const ImportPlan& plan, const std::string& where) {
    // A list of ASCII only is the same bytes in both character sets: it
    // becomes a UTF-8 list when a new title needs it, as with new names.
    bool beyond = false;
    for (const NewWork& n : plan.newWorks)
        beyond = beyond || !charset::isAscii(n.title);
    for (const WorkChange& w : plan.works)
        beyond = beyond || (w.field == WorkChange::Field::title && !charset::isAscii(w.to));
    // Done before any text is stored, since the texts must be written in the character set the
    // list ends up with. A cp437 list with other than ASCII text keeps its set, as its bytes would
    // mean something else in UTF-8.
    if (beyond && gradeList.charset == Charset::cp437 && listIsAscii())
        gradeList.charset = Charset::utf8;

    for (const NewWork& n : plan.newWorks) {
        // Works are appended in the order of plan.newWorks, which gives them the numbers the
        // planned cells already carry. Another order would put grades under the wrong work.
        std::uint8_t w = ++workCount();
        WorkRecord& r = work(w);
        // Empties the whole record first, so that nothing left in this place, such as a date's
        // source text, ends up in the new work.
        r = WorkRecord{};
        storeText(n.title, r.title, r.titleSource, where, "title");
        r.weight = n.weight;
        r.date = paddedWith<8>(n.dateText, '?');
        // Every student gets an explicit empty grade, because the plan lists only the cells of a
        // new work that hold one.
        for (std::uint8_t s = 1; s <= studentCount(); ++s)
            grade(s, w) = noGrade;
    }
    // Neither problems nor conflicts are tested here: a conflict still in the plan gets the
    // spreadsheet's value. To keep the list's values, keepListValues must have run before.
    for (const WorkChange& c : plan.works) {
        WorkRecord& r = work(c.work);
        switch (c.field) {
        case WorkChange::Field::title:
            storeText(c.to, r.title, r.titleSource, where, "title");
            break;
        case WorkChange::Field::weight:
            // headChanges writes the weight as the digits of a number from 0 to 100, so it fits
            // the byte.
            r.weight = static_cast<std::uint8_t>(std::stoi(c.to));
            break;
        case WorkChange::Field::date:
            r.date = paddedWith<8>(c.to, '?');
            // The source text belonged to the old date and would no longer agree with the new one.
            r.dateSource = SourceText<8>{};
            break;
        }
    }
    // Comes last because a cell may belong to a work that exists only since the first loop.
    for (const CellChange& c : plan.cells)
        grade(c.student, c.work) = c.to;
}

std::vector<std::string> planLines(const ImportPlan& plan) {
    std::vector<std::string> lines;
    // A date without the blanks that stand for leading zeros: 1/2/24.
    auto trimmedDate = [](std::string d) {
        d.erase(std::remove(d.begin(), d.end(), ' '), d.end());
        return d;
    };
    // The letters are worked out from the present workCount(), so these lines must be made before
    // applyPlan. In a list of 4 works the first new one is shown as work 5; after applying, the
    // same plan would show it as work 6.
    for (std::size_t k = 0; k < plan.newWorks.size(); ++k) {
        const NewWork& n = plan.newWorks[k];
        lines.push_back(
            fill(_("{1}  new work: {2}, weight {3}, date {4}"),
                 {std::string(1, workLetter(static_cast<std::uint8_t>(workCount() + k + 1))),
                  n.title, std::to_string(n.weight), trimmedDate(n.dateText)}));
    }
    for (const WorkChange& w : plan.works) {
        // `field` stays the untranslated word and goes through _() only where the line is filled
        // in.
        const char* field = w.field == WorkChange::Field::title    ? N_("title")
                            : w.field == WorkChange::Field::weight ? N_("weight")
                                                                   : N_("date");
        std::string from = w.field == WorkChange::Field::date ? trimmedDate(w.from) : w.from;
        std::string to = w.field == WorkChange::Field::date ? trimmedDate(w.to) : w.to;
        std::string letter(1, workLetter(w.work));
        if (w.conflict)
            lines.push_back(
                fill(_("conflict: {1}  {2}: {3} in the list, {4} in the spreadsheet, "
                       "{5} at the export"),
                     {letter, _(field), from, to,
                      w.field == WorkChange::Field::date ? trimmedDate(w.exported) : w.exported}));
        else
            lines.push_back(fill(_("{1}  {2}: {3} → {4}"), {letter, _(field), from, to}));
    }
    // A sorted copy, as the plan is const and its cells stand in the order they were planned. The
    // lines come per student in the list's order, and per work within a student.
    std::vector<CellChange> cells = plan.cells;
    std::stable_sort(cells.begin(), cells.end(), [](const CellChange& a, const CellChange& b) {
        return a.student != b.student ? a.student < b.student : a.work < b.work;
    });
    for (const CellChange& c : cells) {
        std::string name = fromListText(student(c.student).name, student(c.student).nameSource);
        std::string letter(1, workLetter(c.work));
        if (c.conflict)
            lines.push_back(
                fill(_("conflict: {1}  {2}  {3} in the list, {4} in the spreadsheet, "
                       "{5} at the export"),
                     {name, letter, gradeShown(c.from), gradeShown(c.to), gradeShown(c.exported)}));
        else
            lines.push_back(fill(_("{1}  {2}  {3} → {4}"),
                                 {name, letter, gradeShown(c.from), gradeShown(c.to)}));
    }
    return lines;
}

std::vector<std::string> keepListValues(ImportPlan& plan) {
    std::vector<std::string> lines;
    auto trimmedDate = [](std::string d) {
        d.erase(std::remove(d.begin(), d.end(), ' '), d.end());
        return d;
    };
    for (const WorkChange& w : plan.works) {
        if (!w.conflict)
            continue;
        const char* field = w.field == WorkChange::Field::title    ? N_("title")
                            : w.field == WorkChange::Field::weight ? N_("weight")
                                                                   : N_("date");
        bool date = w.field == WorkChange::Field::date;
        lines.push_back(
            fill(_("kept the list's: {1}  {2}: {3} (the spreadsheet's {4})"),
                 {std::string(1, workLetter(w.work)), _(field), date ? trimmedDate(w.from) : w.from,
                  date ? trimmedDate(w.to) : w.to}));
    }
    // The conflicts are copied out and sorted on their own, so the cells that stay in the plan
    // keep their order.
    std::vector<CellChange> kept;
    for (const CellChange& c : plan.cells)
        if (c.conflict)
            kept.push_back(c);
    std::stable_sort(kept.begin(), kept.end(), [](const CellChange& a, const CellChange& b) {
        return a.student != b.student ? a.student < b.student : a.work < b.work;
    });
    for (const CellChange& c : kept)
        lines.push_back(
            fill(_("kept the list's: {1}  {2}  {3} (the spreadsheet's {4})"),
                 {fromListText(student(c.student).name, student(c.student).nameSource),
                  std::string(1, workLetter(c.work)), gradeShown(c.from), gradeShown(c.to)}));
    // Removed only now, as the lines above needed their values. After this conflicts() is 0 and
    // applyPlan leaves those values of the list as they are; the plan may have become empty.
    std::erase_if(plan.works, [](const WorkChange& w) { return w.conflict; });
    std::erase_if(plan.cells, [](const CellChange& c) { return c.conflict; });
    return lines;
}
