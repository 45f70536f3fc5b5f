// kwanto-list rescue: the rescue files of a list with what each would change
// in it, and one of them taken back into the list through the same load,
// hold, gate and save as every write of a list.

#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "files/save/held_list.h"
#include "files/save/rescue_search.h"
#include "files/system_log.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "i18n/messages.h"
#include "tools/list/import/import_plan.h"
#include "tools/list/commands/list_commands.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/lists/list_access.h"
#include "tools/list/text/list_texts.h"
#include "tools/list/text/messages.h"

namespace {

// Each file once, as XDG_STATE_HOME may name the home's own state folder.
void collect(const FoundRescue& r, void* context) {
    auto& all = *static_cast<std::vector<FoundRescue>*>(context);
    // A file is known by its device and inode, not its path, so one reached through two folders is
    // kept only the first time it is found.
    for (const FoundRescue& seen : all)
        if (seen.device == r.device && seen.inode == r.inode)
            return;
    all.push_back(r);
}

// The list's rescue files, the oldest first.
std::vector<FoundRescue> rescuesOf(const std::string& name) {
    std::vector<FoundRescue> all;
    findRescues(name, collect, &all);
    // With the arguments swapped, laterThan gives ascending times. std::sort needs a strict order,
    // so two equal times must compare false both ways.
    std::sort(all.begin(), all.end(),
              [](const FoundRescue& a, const FoundRescue& b) { return laterThan(b.made, a.made); });
    return all;
}

// Label and name must both match. Each is converted from its own record's source first, so the
// comparison is of the converted texts and not of the stored bytes.
bool sameStudent(const StudentRecord& a, const StudentRecord& b) {
    return fromListText(a.label, a.labelSource) == fromListText(b.label, b.labelSource) &&
           fromListText(a.name, a.nameSource) == fromListText(b.name, b.nameSource);
}

// What taking `rescued` back would change in the list in memory, as the
// import shows its changes; what cannot be shown so is a note.
ImportPlan changesTo(const GradeList& rescued) {
    ImportPlan plan;
    // counts[0] is the number of students and counts[1] that of works. Grades are compared only
    // for student numbers both lists have: with 25 in the list and 27 in the rescue file, 1 to 25
    // are compared and a note gives the two totals.
    std::uint8_t students = std::min(studentCount(), rescued.counts[0]);
    std::uint8_t listWorks = workCount(), rescuedWorks = rescued.counts[1];
    if (studentCount() != rescued.counts[0])
        plan.notes.push_back(
            fill(_("the list has {1} students, the rescue file {2}"),
                 {std::to_string(studentCount()), std::to_string(rescued.counts[0])}));
    // Only fewer works need a note, as the plan has no entry for a work that would go. More works
    // become newWorks below: with 3 in the list and 5 in the rescue file, works 4 and 5 are new.
    if (rescuedWorks < listWorks)
        plan.notes.push_back(fill(_("the list has {1} works, the rescue file {2}"),
                                  {std::to_string(listWorks), std::to_string(rescuedWorks)}));
    for (std::uint8_t w = 1; w <= rescuedWorks; ++w) {
        const WorkRecord& r = rescued.works[w - 1];
        if (w > listWorks) {
            plan.newWorks.push_back({fromListText(r.title, r.titleSource),
                                     fromListText(r.date, r.dateSource), r.weight});
            continue;
        }
        const WorkRecord& l = work(w);
        // Adds an entry only when the two texts differ, so an unchanged title, weight or date
        // leaves no trace in the plan.
        auto change = [&](WorkChange::Field field, std::string from, std::string to) {
            if (from != to)
                plan.works.push_back({field, w, from, to, "", false});
        };
        change(WorkChange::Field::title, fromListText(l.title, l.titleSource),
               fromListText(r.title, r.titleSource));
        change(WorkChange::Field::weight, std::to_string(l.weight), std::to_string(r.weight));
        change(WorkChange::Field::date, fromListText(l.date, l.dateSource),
               fromListText(r.date, r.dateSource));
    }
    for (std::uint8_t s = 1; s <= students; ++s) {
        const StudentRecord& r = rescued.students[s - 1];
        // Students are matched by number, not searched for. If someone else has that number,
        // comparing grades would mix two people, so a note takes the place of the cells.
        if (!sameStudent(student(s), r)) {
            plan.notes.push_back(
                fill(_("student {1} is another one in the rescue file"), {std::to_string(s)}));
            continue;
        }
        for (std::uint8_t w = 1; w <= rescuedWorks; ++w) {
            // A work the list lacks counts as noGrade on the list's side, so a grade in a new
            // column shows as a change from nothing, and a cell without one adds no entry.
            GradeCell from = w <= listWorks ? grade(s, w) : noGrade;
            GradeCell to = r.grades[w - 1];
            if (from != to)
                plan.cells.push_back({.student = s, .work = w, .from = from, .to = to});
        }
    }
    return plan;
}

// The rescue file as a list, in `rescued`; 0 or the exit status after the
// reason was told. The list `name` stays in gradeList.
int readRescue(const std::string& name, const FoundRescue& r, GradeList& rescued,
               std::string& bytes) {
    std::string why;
    // loadListBytes fills the global gradeList, so the current list is copied first and put back
    // afterwards, also when the load fails. On a nonzero status, `rescued` must not be used.
    GradeList list = gradeList;
    if (!readWhole(r.path.text, bytes, why)) {
        tell(fill(_("{1}: {2}"), {std::string(r.path.view()), why}));
        return 2;
    }
    int status = loadListBytes(name, bytes, r.path.text);
    rescued = gradeList;
    gradeList = list;
    return status;
}

// Changes nothing on disk. The list is loaded only once there is a rescue file to compare it with;
// without one the command succeeds at once.
int listRescues(const std::string& name, const std::string& path) {
    std::vector<FoundRescue> rescues = rescuesOf(name);
    if (rescues.empty()) {
        std::cout << clean(fill(_("{1}: no rescue files"), {path})) << "\n";
        return 0;
    }
    if (int status = loadListHere(name, path))
        return status;
    struct timespec listTime {};
    bool listKnown = listChangedAt(name, listTime);
    auto rescued = std::make_unique<GradeList>();
    int worst = 0;
    for (const FoundRescue& r : rescues) {
        // A list whose time cannot be had makes each rescue file count as newer. Equal times count
        // as older, since laterThan is strict.
        bool newer = !listKnown || laterThan(r.made, listTime);
        std::cout << clean(fill(newer ? _("{1}  {2}  newer than the list")
                                      : _("{1}  {2}  older than the list"),
                                {std::string(r.path.view()), madeAt(r.made)}))
                  << "\n";
        std::string bytes;
        // One unreadable rescue file does not end the listing: the rest are still shown, and the
        // highest status met is returned.
        if (int status = readRescue(name, r, *rescued, bytes)) {
            worst = std::max(worst, status);
            continue;
        }
        ImportPlan plan = changesTo(*rescued);
        for (const std::string& note : plan.notes)
            std::cout << "  " << clean(note) << "\n";
        std::vector<std::string> lines = planLines(plan);
        // A plan with notes but no lines still differs from the list, so both must be empty before
        // the grades are called the same.
        if (lines.empty() && plan.notes.empty())
            std::cout << "  " << clean(_("the same grades as the list")) << "\n";
        for (const std::string& line : lines)
            std::cout << "  " << clean(line) << "\n";
    }
    return worst;
}

int restoreRescue(const ListCommand& c, const std::string& name, const std::string& path) {
    // Only a rescue file of this list, of this user, is taken back: the
    // file named is looked for among them.
    struct stat given;
    // Points into `rescues`, which must therefore stay alive and unaltered until the function
    // returns.
    const FoundRescue* chosen = nullptr;
    std::vector<FoundRescue> rescues = rescuesOf(name);
    // stat follows links, so a link to a rescue file, or another path to it, is accepted too. A
    // path that cannot be read leaves `chosen` null and is refused below.
    if (::stat(c.restore.c_str(), &given) == 0)
        for (const FoundRescue& r : rescues)
            if (r.device == given.st_dev && r.inode == given.st_ino)
                chosen = &r;
    if (chosen == nullptr) {
        tell(fill(_("{1} is no rescue file of {2} ('kwanto-list rescue {2}' lists them); "
                    "nothing is changed"),
                  {c.restore, path}));
        return 1;
    }
    // Once this load has succeeded, each way out goes through forgetListFile first; a new early
    // return must do the same.
    if (int status = loadListHere(name, path, true))
        return status;
    struct timespec listTime {};
    // A list exactly as old as the rescue file passes, as does one whose time is not known; only a
    // strictly later list needs --force.
    if (listChangedAt(name, listTime) && laterThan(listTime, chosen->made) && !c.force) {
        forgetListFile();
        tell(fill(_("{1}: the list was changed after the rescue file was made ({2}), so "
                    "nothing is changed (--force takes the rescue file all the same; the list "
                    "as it is now is then its .BAK)"),
                  {path, madeAt(chosen->made)}));
        return 1;
    }
    auto rescued = std::make_unique<GradeList>();
    std::string bytes;
    if (int status = readRescue(name, *chosen, *rescued, bytes)) {
        forgetListFile();
        return status;
    }
    // Must come before gradeList is replaced: changesTo compares with the list in memory, and
    // afterwards it would find no difference.
    ImportPlan plan = changesTo(*rescued);
    std::vector<std::string> lines = planLines(plan);
    for (const std::string& note : plan.notes)
        std::cout << clean(note) << "\n";
    for (const std::string& line : lines)
        std::cout << clean(line) << "\n";
    // The list is held as it was loaded; the rescue's contents take its
    // place in memory, and the save writes them the one way lists are
    // written.
    FixedString<12> fileName = gradeList.fileName;
    gradeList = *rescued;
    // The assignment above copied the whole struct, its file name included, so the loaded list's
    // own name is put back before the save.
    gradeList.fileName = fileName;
    int status = saveList(path, {.force = c.force});
    forgetListFile();
    if (status != 0)
        return status;
    // Reached only after a successful save, so the log does not record a restore that failed.
    logRescueRestored(name, chosen->path.view());
    std::cout << clean(fill(_("{1}: taken back from {2}; the list as it was is its .BAK"),
                            {path, std::string(chosen->path.view())}))
              << "\n";
    return 0;
}

} // namespace

int runRescue(const ListCommand& c) {
    const std::string& path = c.args[0];
    ListPlace place;
    if (int status = listPlaceOf(path, place))
        return status;
    // From here the list is addressed by place.name within its folder, while messages keep the
    // path as the user gave it.
    InFolder in(place.dir);
    if (!enteredOrTold(in, place.dir))
        return 2;
    // Set before the branch, because both functions load the list and deal with its rescue files
    // themselves.
    tellRescuesAtLoad(false);
    return c.restore.empty() ? listRescues(place.name, path) : restoreRescue(c, place.name, path);
}
