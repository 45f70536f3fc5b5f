/*
 * Builds a full grade list from a seed and a version, and compares the list in memory with a
 * freshly built one. fillLargestList and differenceFromLargestList both go through build, so the
 * same pair gives the same list and no copy has to be kept. Every draw advances one shared state,
 * so adding or moving a draw changes all values after it.
 */
#include "support/largest_list.h"

#include <cstdlib>
#include <string_view>

#include "gradelist/gradelist.h"

namespace {

// splitmix64: a small generator whose stream depends only on the seed.
struct Draw {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must not be 0, as it is the divisor.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    char letter() { return static_cast<char>('A' + below(26)); }
};

// Texts of full width without blanks at the end, so nothing is trimmed.
template <std::size_t N> FixedString<N> textOf(Draw& d, std::string_view prefix) {
    FixedString<N> t(prefix);
    while (t.size() < N)
        t.append(d.letter());
    return t;
}

GradeCell gradeOf(Draw& d) {
    // One cell in twenty is empty and one in twenty is open; the rest hold a grade.
    unsigned r = d.below(20);
    if (r == 0)
        return noGrade;
    if (r == 1)
        return openGrade;
    return static_cast<GradeCell>(10 + d.below(91)); // 1.0 .. 10.0
}

// The whole list of one version, built in `list`.
void build(GradeList& list, std::uint64_t seed, std::uint32_t version) {
    Draw d{seed * 1000003u + version};
    // A 32-bit version has at most 10 digits, so this prefix takes at most 7 + 10 + 1 = 18 of the
    // 20 characters and is never cut.
    std::string school = "VERSIE " + std::to_string(version) + " ";
    list.headerTexts[0] = textOf<20>(d, school);
    list.headerTexts[1] = textOf<20>(d, "");
    list.headerTexts[2] = textOf<20>(d, "");
    list.counts[0] = maxStudents;
    list.counts[1] = maxWorks;
    for (std::uint8_t w = 0; w < maxWorks; ++w) {
        WorkRecord& r = list.works[w];
        r.title = textOf<20>(d, "");
        r.weight = static_cast<std::uint8_t>(100 + d.below(156));
        // Days 10 to 27, months 10 to 12 and years 10 to 99 give two digits each, so every date is
        // a real one and fills 8 characters.
        r.date.assign(std::to_string(10 + d.below(18)) + "/" + std::to_string(10 + d.below(3)) +
                      "/" + std::to_string(10 + d.below(90)));
    }
    for (std::uint8_t s = 0; s < maxStudents; ++s) {
        StudentRecord& r = list.students[s];
        r.label = textOf<20>(d, "");
        r.name = textOf<20>(d, "");
        r.extra = textOf<7>(d, "");
        for (std::uint8_t w = 0; w < maxWorks; ++w)
            r.grades[w] = gradeOf(d);
    }
}

template <std::size_t N, std::size_t M>
bool same(const FixedString<N>& a, const FixedString<M>& b) {
    // Compares length and characters, so trailing blanks count as a difference.
    return a.view() == b.view();
}

} // namespace

void fillLargestList(std::uint64_t seed, std::uint32_t version) {
    clearGradeList();
    build(gradeList, seed, version);
    gradeList.subject = "NE";
    gradeList.classCode = "3B_";
    gradeList.fileName = largestListFile;
}

long versionOfList() {
    std::string_view school = headerText(1).view();
    constexpr std::string_view tag = "VERSIE ";
    if (school.substr(0, tag.size()) != tag)
        return -1;
    long n = 0;
    bool any = false;
    // Reads digits up to the first other character: "VERSIE 12 QX" gives 12, and no digit at all
    // gives -1.
    for (char c : school.substr(tag.size())) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        any = true;
    }
    return any ? n : -1;
}

std::string differenceFromLargestList(std::uint64_t seed, std::uint32_t version) {
    static GradeList expected; // large: not on the stack
    // The static list survives between calls, so it is emptied before each build.
    expected = GradeList{};
    build(expected, seed, version);
    const GradeList& got = gradeList;
    if (got.counts[0] != expected.counts[0])
        return "student count";
    if (got.counts[1] != expected.counts[1])
        return "work count";
    for (int i = 0; i < 3; ++i)
        if (!same(got.headerTexts[i], expected.headerTexts[i]))
            return "header text " + std::to_string(i + 1);
    for (int w = 0; w < maxWorks; ++w) {
        const WorkRecord &a = got.works[w], &b = expected.works[w];
        if (!same(a.title, b.title) || a.weight != b.weight || !same(a.date, b.date))
            return "work " + std::to_string(w + 1);
    }
    for (int s = 0; s < maxStudents; ++s) {
        const StudentRecord &a = got.students[s], &b = expected.students[s];
        if (!same(a.label, b.label) || !same(a.name, b.name) || !same(a.extra, b.extra))
            return "student " + std::to_string(s + 1) + " texts";
        for (int w = 0; w < maxWorks; ++w)
            if (a.grades[w] != b.grades[w])
                return "grade " + std::to_string(w + 1) + " of student " + std::to_string(s + 1);
    }
    return "";
}
