#include "tools/list/overview/overview.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "files/output_mode.h"
#include "files/lock/holder_note.h"
#include "files/lock/list_lock.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/class/subject_names.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/lists/list_access.h"
#include "tools/list/text/messages.h"
#include "tools/list/text/student_keys.h"

namespace {

// A list file's name as the list choice forms it: KL, the subject's two and
// the class's three characters, .SDF. The program's reader decides the rest.
bool hasListName(std::string_view name) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (name.size() != 11 || name[7] != '.')
        return false;
    return upper(name[0]) == 'K' && upper(name[1]) == 'L' && upper(name[8]) == 'S' &&
           upper(name[9]) == 'D' && upper(name[10]) == 'F';
}

// One list as read.
struct ReadList {
    std::size_t period = 0;
    std::string path, subject, classCode;
    ClassSheet sheet;
};

// A student of the class and, per list, the student of that list (0: none).
struct Member {
    std::vector<std::string> labels, names, keys, words; // as each list writes them
    std::vector<std::size_t> inList;                     // [list of the class] student index + 1
    bool named(const std::string& key) const {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    bool hasWords(const std::string& w) const {
        return std::find(words.begin(), words.end(), w) != words.end();
    }
    // The label and the name most of its lists write (the roster's, where
    // one list numbers its students on its own), the first where they tie.
    static std::string mostOf(const std::vector<std::string>& texts) {
        std::size_t best = 0, most = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            auto n = static_cast<std::size_t>(std::count(texts.begin(), texts.end(), texts[i]));
            if (n > most) {
                most = n;
                best = i;
            }
        }
        return texts.empty() ? std::string() : texts[best];
    }
    std::string label() const { return mostOf(labels); }
    std::string name() const { return mostOf(names); }
    bool labelled(const std::string& key) const {
        for (const std::string& l : labels)
            if (labelKey(l) == key)
                return true;
        return false;
    }
};

// The class's students across its lists.
class ClassRoll {
  public:
    explicit ClassRoll(std::size_t lists) : lists_(lists) {}

    void add(std::size_t list, const ClassSheet& sheet) {
        // Labels count where the list's labels name the students that the
        // class knows by them: lists of one roster. Lists numbered each on
        // their own (1, 2, 3 ...) are matched by name.
        std::size_t known = 0, agree = 0;
        for (const SheetStudent& s : sheet.students) {
            std::string key = labelKey(s.label);
            for (const Member& m : members)
                if (!key.empty() && m.labelled(key)) {
                    ++known;
                    if (m.named(nameKey(s.name)) || m.hasWords(wordsKey(nameKey(s.name))))
                        ++agree;
                    break;
                }
        }
        bool byLabel = known > 0 && 2 * agree >= known;
        for (std::size_t i = 0; i < sheet.students.size(); ++i) {
            const SheetStudent& s = sheet.students[i];
            std::size_t m = find(list, s, byLabel);
            if (m == members.size()) {
                Member n;
                n.inList.assign(lists_, 0);
                members.push_back(n);
            }
            Member& member = members[m];
            member.inList[list] = i + 1;
            member.labels.push_back(s.label);
            member.names.push_back(s.name);
            member.keys.push_back(nameKey(s.name));
            member.words.push_back(wordsKey(member.keys.back()));
        }
    }

    std::vector<Member> members;

  private:
    // The member this student of `list` is, or members.size() for a new one.
    std::size_t find(std::size_t list, const SheetStudent& s, bool byLabel) const {
        auto free = [&](std::size_t m) { return members[m].inList[list] == 0; };
        std::string label = labelKey(s.label);
        if (byLabel && !label.empty()) {
            std::vector<std::size_t> found;
            for (std::size_t m = 0; m < members.size(); ++m)
                if (free(m) && members[m].labelled(label))
                    found.push_back(m);
            if (found.size() == 1)
                return found[0];
        }
        std::string key = nameKey(s.name), words = wordsKey(key);
        if (key.empty())
            return members.size();
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::size_t> found;
            for (std::size_t m = 0; m < members.size(); ++m)
                if (free(m) && (pass == 0 ? members[m].named(key) : members[m].hasWords(words)))
                    found.push_back(m);
            if (found.size() == 1)
                return found[0];
            if (found.size() > 1)
                return members.size();
        }
        return members.size();
    }

    std::size_t lists_;
};

// Tells when a program holds the list (it is then read as last saved): by
// the note of who holds it, else by a lock that another program has on it.
void tellHeld(const std::string& path) {
    HolderNote note;
    if (readHolderNote(path.c_str(), note)) {
        char since[32];
        holderSince(note, since, sizeof since);
        tell(fill(_("{1}: the list is open by {2} since {3} on {4}: read as it was last saved"),
                  {path, note.user, since, note.host}));
        return;
    }
    if (listFileLockedByOther(path.c_str()))
        tell(fill(_("{1}: the list is open in kwanto: read as it was last saved"), {path}));
}

// The permissions of the lists read: the overview is no more open than the
// most private of them (files/output_mode.h).
struct ModeOfLists {
    bool any = false;
    struct stat narrowest {};
    void add(const std::string& path) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return;
        if (!any)
            narrowest = st;
        else
            narrowest.st_mode &= st.st_mode;
        any = true;
    }
};

} // namespace

bool listsInFolder(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return false;
    while (const dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (!hasListName(name))
            continue;
        struct stat st;
        std::string path = joinPath(dir, name);
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return true;
}

OverviewGrade yearGrade(const std::vector<OverviewGrade>& periods,
                        const std::vector<unsigned>& weights) {
    if (periods.size() == 1)
        return periods[0];
    long sum = 0, weight = 0;
    bool any = false, allX = true;
    for (std::size_t p = 0; p < periods.size(); ++p) {
        const OverviewGrade& g = periods[p];
        if (g.kind == OverviewGrade::Kind::missing)
            continue;
        any = true;
        if (g.kind != OverviewGrade::Kind::x)
            allX = false;
        if (g.kind == OverviewGrade::Kind::average && weights[p] > 0) {
            sum += static_cast<long>(weights[p]) * g.hundredths;
            weight += weights[p];
        }
    }
    OverviewGrade year;
    if (!any)
        return year;
    if (allX) {
        year.kind = OverviewGrade::Kind::x;
        return year;
    }
    if (weight == 0) {
        year.kind = OverviewGrade::Kind::none;
        return year;
    }
    // The nearest value, a half going up, as weightedAverage rounds.
    year.kind = OverviewGrade::Kind::average;
    year.hundredths = static_cast<int>((2 * sum + weight) / (2 * weight));
    year.whole = static_cast<int>((2 * sum + 100 * weight) / (200 * weight));
    return year;
}

namespace {

// The list files a path names: the lists of a folder, in name order, or the
// path itself. False, told, where the folder cannot be read.
bool listFilesAt(const std::string& path, std::vector<std::string>& files) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        files.push_back(path);
        return true;
    }
    std::vector<std::string> names;
    if (!listsInFolder(path, names)) {
        tell(fill(_("{1}: {2}"), {path, std::strerror(errno)}));
        return false;
    }
    if (names.empty())
        tell(fill(_("{1}: the folder holds no lists"), {path}));
    for (const std::string& n : names)
        files.push_back(joinPath(path, n));
    return true;
}

// Every list of the periods, read by the program's reader, never held or
// written; the overview takes the permissions of the most private one.
// False where one was left out.
bool readLists(const std::vector<OverviewPeriod>& periods, std::vector<ReadList>& lists) {
    bool whole = true;
    ModeOfLists modes;
    for (std::size_t p = 0; p < periods.size(); ++p) {
        for (const std::string& path : periods[p].paths) {
            std::vector<std::string> files;
            if (!listFilesAt(path, files)) {
                whole = false;
                continue;
            }
            for (const std::string& file : files) {
                tellHeld(file);
                if (loadList(file) != 0) {
                    tell(fill(_("{1}: left out of the overview"), {file}));
                    whole = false;
                    continue;
                }
                modes.add(file);
                ReadList r;
                r.period = p;
                r.path = file;
                r.sheet = classSheet();
                r.subject = subjectCode(r.sheet.subject);
                r.classCode = subjectCode(r.sheet.classCode);
                lists.push_back(std::move(r));
            }
        }
    }
    if (modes.any)
        rememberOutputSource(modes.narrowest);
    return whole;
}

// The lists of one class, one per subject and period.
struct ClassLists {
    std::vector<std::size_t> taken;           // lists of the class, as read
    std::vector<std::vector<std::size_t>> at; // [subject][period]: index in taken + 1
};

// Takes the lists of class `c` into its subjects, in the order they
// come; a second list of a subject and period is told and left out (false).
bool placeLists(const std::vector<std::size_t>& ofClass, const std::vector<ReadList>& lists,
                const std::vector<OverviewPeriod>& periods, OverviewClass& c, ClassLists& placed) {
    bool whole = true;
    for (std::size_t i : ofClass) {
        const ReadList& r = lists[i];
        std::size_t s = 0;
        while (s < c.subjects.size() && c.subjects[s].code != r.subject)
            ++s;
        if (s == c.subjects.size()) {
            c.subjects.push_back({r.subject, subjectName(r.subject)});
            placed.at.emplace_back(periods.size(), 0);
        }
        if (placed.at[s][r.period] != 0) {
            tell(fill(_("{1}: a second list of {2} for class {3}{4}: left out"),
                      {r.path, r.subject, c.classCode,
                       periods[r.period].name.empty() ? std::string()
                                                      : " (" + periods[r.period].name + ")"}));
            whole = false;
            continue;
        }
        placed.at[s][r.period] = placed.taken.size() + 1;
        placed.taken.push_back(i);
    }
    return whole;
}

// The class's students across its lists, in the order of its fullest list
// (the roster's order, as a rule); those not in it after them, as they came.
ClassRoll rollOf(const ClassLists& placed, const std::vector<ReadList>& lists) {
    const std::vector<std::size_t>& taken = placed.taken;
    ClassRoll roll(taken.size());
    for (std::size_t k = 0; k < taken.size(); ++k)
        roll.add(k, lists[taken[k]].sheet);
    std::size_t fullest = 0;
    for (std::size_t k = 1; k < taken.size(); ++k)
        if (lists[taken[k]].sheet.students.size() > lists[taken[fullest]].sheet.students.size())
            fullest = k;
    std::stable_sort(roll.members.begin(), roll.members.end(),
                     [&](const Member& a, const Member& b) {
                         std::size_t x = a.inList[fullest], y = b.inList[fullest];
                         return x != 0 && (y == 0 || x < y);
                     });
    return roll;
}

// A list's student's grade for the period: x where not averaged, none where
// no average could be formed.
OverviewGrade periodGrade(const SheetStudent& ss) {
    OverviewGrade g;
    if (!ss.averaged) {
        g.kind = OverviewGrade::Kind::x;
    } else if (ss.average.hundredths < 0) {
        g.kind = OverviewGrade::Kind::none;
    } else {
        g.kind = OverviewGrade::Kind::average;
        g.hundredths = ss.average.hundredths;
        g.whole = ss.average.whole;
    }
    return g;
}

// Tells the periods a year average leaves out, those without an average or
// without weight.
void tellYearLeavesOut(const std::vector<OverviewGrade>& row,
                       const std::vector<OverviewPeriod>& periods,
                       const std::vector<unsigned>& weights, const OverviewStudent& st,
                       const std::string& subject) {
    std::string left;
    for (std::size_t p = 0; p < periods.size(); ++p)
        if (row[p].kind != OverviewGrade::Kind::average || weights[p] == 0)
            left += (left.empty() ? "" : ", ") + periods[p].name;
    if (!left.empty())
        tell(fill(_("{1} ({2}), {3}: the year grade leaves out {4}, without an "
                    "average there"),
                  {st.name, st.label, subject, left}));
}

// One student's row: per subject the periods' grades and the year grade,
// with the figures the norm counts; tells the lists the student is not in.
OverviewStudent overviewStudent(const Member& m, const OverviewClass& c, const ClassLists& placed,
                                const std::vector<ReadList>& lists, const Overview& overview,
                                const std::vector<OverviewPeriod>& periods) {
    OverviewStudent st;
    st.label = m.label();
    st.name = m.name();
    std::string lacking;
    for (std::size_t s = 0; s < c.subjects.size(); ++s) {
        std::vector<OverviewGrade> row(periods.size());
        for (std::size_t p = 0; p < periods.size(); ++p) {
            std::size_t k = placed.at[s][p];
            if (k == 0)
                continue;
            const ReadList& list = lists[placed.taken[k - 1]];
            std::size_t index = m.inList[k - 1];
            if (index == 0)
                lacking += (lacking.empty() ? "" : ", ") + list.path;
            else
                row[p] = periodGrade(list.sheet.students[index - 1]);
        }
        OverviewGrade year = yearGrade(row, overview.weights);
        if (periods.size() > 1 && year.kind == OverviewGrade::Kind::average)
            tellYearLeavesOut(row, periods, overview.weights, st, c.subjects[s].code);
        const std::vector<std::string>& core = overview.norm.core;
        bool isCore = std::find(core.begin(), core.end(), c.subjects[s].code) != core.end();
        if (year.kind == OverviewGrade::Kind::average)
            countGrade(st.figures, isCore, year.whole, year.hundredths);
        st.periods.push_back(std::move(row));
        st.year.push_back(year);
    }
    finishFigures(st.figures);
    if (!lacking.empty())
        tell(fill(_("{1} ({2}) of class {3} is not in {4}"),
                  {st.name, st.label, c.classCode, lacking}));
    return st;
}

} // namespace

bool readOverview(const std::vector<OverviewPeriod>& periods, const Norm& norm,
                  Overview& overview) {
    overview = Overview{};
    overview.norm = norm;
    for (const OverviewPeriod& p : periods) {
        overview.periods.push_back(p.name);
        overview.weights.push_back(p.weight);
    }
    std::vector<ReadList> lists;
    bool whole = readLists(periods, lists);

    // By class, in the order of the class codes; subjects in the order they come.
    std::map<std::string, std::vector<std::size_t>> byClass;
    for (std::size_t i = 0; i < lists.size(); ++i)
        byClass[lists[i].classCode].push_back(i);
    for (const auto& [code, ofClass] : byClass) {
        OverviewClass c;
        c.classCode = code;
        ClassLists placed;
        if (!placeLists(ofClass, lists, periods, c, placed))
            whole = false;
        for (const Member& m : rollOf(placed, lists).members)
            c.students.push_back(overviewStudent(m, c, placed, lists, overview, periods));
        overview.classes.push_back(std::move(c));
    }
    return whole;
}
