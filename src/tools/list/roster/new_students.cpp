/*
 * Turns a roster into students of the list in memory: a table is read, the rows of one class are
 * taken from it, each gets a label and a name that fits, and the result is appended.
 * readRosterTable comes first, then takeRoster, or tellRoster alone for a roster that the head of
 * the file already settled; rosterStudents and appendStudents follow once these gave true. The
 * functions share the list through studentCount() and student(), so the room and the next number
 * have to be worked out before anything is appended. A refusal is told here and comes back as
 * false.
 */
#include "tools/list/roster/new_students.h"

#include <algorithm>
#include <optional>

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/tables/incoming_text.h"
#include "tools/list/text/list_texts.h"
#include "tools/list/text/messages.h"

namespace {

std::string rosterPlace(const std::string& path, std::size_t line) {
    return path == "-" ? fill(_("roster: line {1}"), {std::to_string(line)})
                       : fill(_("{1}: line {2}"), {placeOf(path).name, std::to_string(line)});
}

} // namespace

namespace {

bool readWholeRoster(const std::string& path, const TableOptions& options, Table& table) {
    // The table is assigned on failure too; its error is what decides the result.
    table = readTableFile(path, options);
    if (table.error.empty())
        return true;
    tell(fill(_("{1}: {2}"), {path == "-" ? std::string(_("standard input")) : path, table.error}));
    return false;
}

} // namespace

bool readRosterTable(const std::string& path, const std::string& sheet, Table& table) {
    TableOptions options;
    options.sheet = sheet;
    return readWholeRoster(path, options, table);
}

bool readRosterTable(const std::string& path, const std::string& sheet,
                     const RosterOptions& options, std::size_t room, Table& table,
                     std::optional<Roster>* settled, std::optional<RosterFilter>* filter) {
    const RosterColumns& given = options.columns;
    // Standard input is left out because the head is read first and the file perhaps a second
    // time. A maxStudents of 0 means no limit to readRoster, so a room of 0 takes no short cut
    // either.
    if (path != "-" && room != 0 && given.name.empty() && given.number.empty() &&
        given.klass.empty()) {
        // The rows a roster's head may take before the class's students: a
        // title above the header row (up to 10), the header, rows without a
        // name, and one student more than there is room for.
        TableOptions head;
        head.sheet = sheet;
        // With room for 12 students this stops at 44 rows, with room for 40 at 100.
        head.maxRows = 2 * room + 20;
        // Those rows are read from the file's first bytes where they hold
        // them (a row of a school's roster is some tens of bytes), not from
        // a whole roster of thousands of students.
        head.headBytes = rosterHeadBytes;
        Table part = readTableFile(path, head);
        if (part.unsettled) {
            // The head alone does not tell: the whole file is read below.
        } else if (part.error.empty() && !part.stopped) {
            table = std::move(part); // the whole roster
            return true;
        }
        // What is left here is a head that was cut off. An error in the head is not told: the
        // whole file is read below and reports its own.
        if (part.error.empty() && !part.unsettled) {
            // Columns found by a header row, or a text of one name a line,
            // are found alike in the head and in the whole file: a class
            // that has more than the room in the head has it in the whole.
            RosterOptions counted = options;
            counted.maxStudents = room;
            Roster roster = readRoster(part, counted);
            // Without a header, columns are guessed from the cells of all rows, so a later row
            // could change them; such a table is settled by the whole file.
            if (roster.stopped && (roster.header || part.kind == "text")) {
                table = std::move(part);
                if (settled != nullptr)
                    *settled = std::move(roster);
                return true;
            }
        }
    }
    TableOptions whole;
    whole.sheet = sheet;
    if (filter != nullptr && room != 0) {
        // Only the rows of the class are kept of a whole roster.
        RosterOptions counted = options;
        counted.maxStudents = room;
        // The filter lives in the caller's optional and the options point at it, so it must stay
        // there during the read and until takeRoster has used its counts.
        filter->emplace(counted);
        whole.filter = &**filter;
    }
    return readWholeRoster(path, whole, table);
}

bool takeRoster(const Table& table, const std::string& path, RosterOptions options,
                const std::string& listPath, Roster& roster, const RosterFilter* filter) {
    // The options are a copy, so the limit set here does not reach the caller's.
    options.maxStudents = maxStudents - studentCount();
    roster = readRoster(table, options, filter);
    return tellRoster(path, options, listPath, roster);
}

bool tellRoster(const std::string& path, const RosterOptions& options,
                const std::string& listPath, const Roster& roster) {
    const std::string shown = path == "-" ? std::string(_("the roster")) : path;
    // Worked out afresh from the list, so this has to run before the students are appended, or the
    // messages name too small a room.
    const std::size_t room = maxStudents - studentCount();
    // Notes go out before any refusal, so they are told for a rejected roster as well.
    for (const std::string& note : roster.notes)
        tell(fill(_("{1}: {2}"),
                  {path == "-" ? std::string(_("the roster")) : placeOf(path).name, note}));
    if (!roster.error.empty()) {
        tell(fill(_("{1}: {2}"), {shown, roster.error}));
        return false;
    }
    std::string wanted = classKey(options.classCode);
    if (roster.stopped && listPath.empty()) {
        tell(fill(roster.classColumn
                      ? _("the roster has more than {1} students of class {2}, more than a list "
                          "holds: nothing is written")
                      : _("the roster has more than {1} students, more than a list holds: "
                          "nothing is written"),
                  {std::to_string(room), wanted}));
        return false;
    }
    if (roster.stopped) {
        tell(fill(_("{1}: the list has {2} students; the roster has more than {3} more, more "
                    "than the 40 a list holds: nothing is changed"),
                  {listPath, std::to_string(studentCount()), std::to_string(room)}));
        return false;
    }
    // A stopped roster has returned by now, so rows counts the students of the whole roster and
    // not just those up to the stop.
    if (roster.classColumn)
        tell(fill(_("took {1} of the roster's {2} students: the rows of class {3}"),
                  {std::to_string(roster.students.size()), std::to_string(roster.rows), wanted}));
    return true;
}

std::string fittedName(const NameParts& parts, const std::string& where) {
    std::string name = joinedName(parts);
    std::size_t count = charset::charCount(name);
    // Characters are counted, not bytes: "Zoë" is 3 characters in 4 bytes of UTF-8.
    if (count <= 20)
        return name;
    // "Maximiliaan van der Berg" has 24 characters; its first name is cut to an initial and "M.
    // van der Berg", with 15, fits.
    std::string shortened = shortenedName(parts, 20);
    tell(fill(_("{1}: the name \"{2}\" has {3} characters, the list holds 20: shortened to "
                "\"{4}\""),
              {where, quotedPart(name), std::to_string(count), shortened}));
    return shortened;
}

unsigned nextNumber() {
    unsigned highest = 0;
    bool any = false;
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        std::string label = fromListText(student(s).label, student(s).labelSource);
        // At most three digits also keeps stoul from throwing. Labels "7", "12" and "A3" give 13,
        // as "A3" is passed over.
        if (label.empty() || label.size() > 3 ||
            label.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, static_cast<unsigned>(std::stoul(label)));
        any = true;
    }
    // The flag tells a highest label of "0", which gives 1, from no number at all: two students
    // labelled "A" and "B" give 3.
    return any ? highest + 1 : studentCount() + 1u;
}

std::vector<NewStudent> rosterStudents(const Roster& roster, const std::string& path,
                                       unsigned firstNumber) {
    std::vector<NewStudent> out;
    unsigned number = firstNumber;
    for (const RosterStudent& s : roster.students) {
        std::string where = rosterPlace(path, s.line);
        std::string label = s.number.empty() ? std::to_string(number) : s.number;
        // Counts on for students with a number of their own too: from 5, rows with no number,
        // "1234" and no number get 5, 1234 and 7.
        ++number;
        // A number already in use is told but not refused; the student is still returned with it.
        // A student without a number skips the loop, so a label made by counting is not compared.
        for (std::uint8_t k = 1; k <= studentCount() && !s.number.empty(); ++k)
            if (fromListText(student(k).label, student(k).labelSource) == s.number)
                tell(fill(_("{1}: the student number {2} is the label of {3} in the list "
                            "already"),
                          {where, quotedPart(s.number, 30),
                           quotedPart(fromListText(student(k).name, student(k).nameSource))}));
        // The name is shortened before listText sees it, so the loss is told as a shortened name
        // with both forms.
        out.push_back({listLabel(label, where),
                       listText(fittedName(s.parts, where), 20, where, _("the name")), where});
    }
    return out;
}

bool anyBeyondAscii(const std::vector<NewStudent>& students) {
    return std::any_of(students.begin(), students.end(), [](const NewStudent& s) {
        return !charset::isAscii(s.label) || !charset::isAscii(s.name);
    });
}

// Does not check the room: the caller must pass no more than maxStudents - studentCount()
// students, which takeRoster ensures for a roster.
void appendStudents(const std::vector<NewStudent>& students) {
    for (const NewStudent& s : students) {
        // Students are numbered from 1, so the raised count is the new student's own index.
        StudentRecord& r = student(++studentCount());
        // Clears whatever the record held before; it must come before the texts are stored, or it
        // would wipe them.
        r = StudentRecord{};
        storeText(s.label, r.label, r.labelSource, s.where, _("the label"));
        storeText(s.name, r.name, r.nameSource, s.where, _("the name"));
        r.extra = fill(7, ' ');
    }
}
