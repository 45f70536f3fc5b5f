/*
 * Carries students from a roster's bytes, parsed for one class, to new records at the end of the
 * list in memory. Failures to read or parse are told here, so callers get only false. Each student
 * keeps a place text up to the append, for the messages about its label and name. nextNumber looks
 * at the list as it stands, so it belongs before appendStudents.
 */
#include "tools/list/new_students.h"

#include <algorithm>

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/command_files.h"
#include "tools/list/incoming_text.h"
#include "tools/list/list_texts.h"
#include "tools/list/messages.h"

namespace {

std::string rosterPlace(const std::string& path, std::size_t line) {
    return path == "-" ? fill(_("roster line {1}"), {std::to_string(line)})
                       : fill(_("{1} line {2}"), {placeOf(path).name, std::to_string(line)});
}

} // namespace

bool readRosterBytes(const std::string& path, std::string& bytes) {
    std::string why;
    if (readWhole(path, bytes, why))
        return true;
    tell(fill(_("{1}: {2}"), {path == "-" ? std::string(_("standard input")) : path, why}));
    return false;
}

bool takeRoster(const std::string& bytes, const std::string& path, std::string_view classCode,
                Roster& roster) {
    roster = readRoster(bytes, classCode);
    if (!roster.error.empty()) {
        tell(fill(_("{1}: {2}"), {path == "-" ? std::string(_("the roster")) : path, roster.error}));
        return false;
    }
    // The plural follows the rows in the roster, not the students taken, as the noun stands with
    // that figure.
    if (roster.classColumn)
        tell(fill(ngettext("took {1} of the roster's {2} student: the rows of class {3}",
                           "took {1} of the roster's {2} students: the rows of class {3}",
                           roster.rows),
                  {std::to_string(roster.students.size()), std::to_string(roster.rows),
                   classKey(classCode)}));
    return true;
}

unsigned nextNumber() {
    unsigned highest = 0;
    bool any = false;
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        std::string label = fromListText(student(s).label, student(s).labelSource);
        // At most three digits, so std::stoul cannot throw; "007" counts as 7, "12a" and "1000"
        // are passed over.
        if (label.empty() || label.size() > 3 ||
            label.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, static_cast<unsigned>(std::stoul(label)));
        any = true;
    }
    // Labels 3, 12 and A give 13; five students without a numeric label give 6.
    return any ? highest + 1 : studentCount() + 1u;
}

std::vector<NewStudent> rosterStudents(const Roster& roster, const std::string& path,
                                       unsigned firstNumber) {
    std::vector<NewStudent> out;
    unsigned number = firstNumber;
    for (const RosterStudent& s : roster.students) {
        std::string where = rosterPlace(path, s.line);
        std::string label = s.number.empty() ? std::to_string(number) : s.number;
        // Moves on past students with their own number too: from 5, a roster of none, 9, none
        // gives 5, 9, 7.
        ++number;
        out.push_back(
            {listLabel(label, where), listText(s.name, 20, where, _("the name")), where});
    }
    return out;
}

bool anyBeyondAscii(const std::vector<NewStudent>& students) {
    return std::any_of(students.begin(), students.end(), [](const NewStudent& s) {
        return !charset::isAscii(s.label) || !charset::isAscii(s.name);
    });
}

void appendStudents(const std::vector<NewStudent>& students) {
    for (const NewStudent& s : students) {
        // Students count from 1, so the raised count is the new record's index.
        StudentRecord& r = student(++studentCount());
        // Cleared first, so that no old content stays in fields not set below.
        r = StudentRecord{};
        storeText(s.label, r.label, r.labelSource, s.where, _("the label"));
        storeText(s.name, r.name, r.nameSource, s.where, _("the name"));
        r.extra = fill(7, ' ');
    }
}
