#pragma once
// The one grade list in memory: the grades of one class in one subject.
//
// Every table has a fixed capacity and lives for the whole run; counts say how
// many entries are in use. Everything is numbered from 1, as the teacher
// counts: students 1..40, works and grades 1..30, header texts 1..3. The
// accessors below turn those numbers into array positions in one place.
//
// Texts loaded from a file or typed in are held at full width, filled on the
// right with blanks (a date with '?'), so screens and the report line up; the
// file writer removes trailing blanks again.
//
// Texts are code page 437 whatever the file's character set. A list read from
// a UTF-8 file keeps beside each text the bytes it was read from
// (gradelist/source_text.h), so that what the teacher did not change goes back
// to the file, and to a UTF-8 report, as it was.

#include <cassert>
#include <cstdint>

#include "files/charset.h"
#include "gradelist/fixed_string.h"
#include "gradelist/source_text.h"

constexpr std::uint8_t maxStudents = 40;
constexpr std::uint8_t maxWorks = 30;

// 0 no grade; 1..100 the grade in tenths (75 is 7.5); 255 the open grade shown
// "???". A file may bring 101..254: held unchanged, counted as no grade.
using GradeCell = std::uint8_t;
constexpr GradeCell noGrade = 0;
constexpr GradeCell openGrade = 255;

// Which of the two lists a picker, a key or an entry screen works on. `none`
// only before the first list is chosen.
enum class ListKind : std::uint8_t { none = 0, students = 1, works = 2 };

struct StudentRecord {
    FixedString<20> name;
    FixedString<20> label; // a first character 'x' marks a student without grades
    FixedString<7> extra;
    GradeCell grades[maxWorks] = {};
    SourceText<20> nameSource, labelSource;
    SourceText<7> extraSource;
};

struct WorkRecord {
    FixedString<20> title;
    std::uint8_t weight = 0;
    FixedString<8> date; // dd/mm/yy
    SourceText<20> titleSource = {};
    SourceText<8> dateSource = {};
};

struct GradeList {
    StudentRecord students[maxStudents];
    WorkRecord works[maxWorks];
    FixedString<20> headerTexts[3]; // school, course, teacher: header tags 1..3
    FixedString<3> classCode;
    FixedString<2> subject;
    FixedString<8> updated;        // date of the file's last save, shown only
    std::uint8_t counts[2] = {};   // indexed by ListKind: students, works
    std::uint8_t currents[2] = {}; // indexed by ListKind: selected student, work
    FixedString<12> fileName;
    SourceText<20> headerSources[3];
    Charset charset = Charset::cp437; // of the file the list was read from and is written to
    bool byteOrderMark = false;       // UTF-8: the file starts with the byte order mark
};

extern GradeList gradeList;

inline StudentRecord& student(std::uint8_t n) {
    assert(n >= 1 && n <= maxStudents);
    return gradeList.students[n - 1];
}
inline WorkRecord& work(std::uint8_t n) {
    assert(n >= 1 && n <= maxWorks);
    return gradeList.works[n - 1];
}
// Grade w of student s.
inline GradeCell& grade(std::uint8_t s, std::uint8_t w) {
    assert(w >= 1 && w <= maxWorks);
    return student(s).grades[w - 1];
}
// A work's letter, as the screens, the paper and the exports name it: work 1
// 'A' up to work 30 '^', the characters after 'Z' following on in ASCII.
inline char workLetter(std::uint8_t w) {
    assert(w >= 1 && w <= maxWorks);
    return static_cast<char>('A' - 1 + w);
}
// The work a letter names, 1 for 'A' up to 30 for '^'; 0 for any other
// character (a lower-case letter included: the caller says whether it counts).
inline std::uint8_t workOfLetter(char letter) {
    return letter >= 'A' && letter <= 'A' - 1 + maxWorks
               ? static_cast<std::uint8_t>(letter - 'A' + 1)
               : 0;
}

inline FixedString<20>& headerText(std::uint8_t i) {
    assert(i >= 1 && i <= 3);
    return gradeList.headerTexts[i - 1];
}
inline SourceText<20>& headerSource(std::uint8_t i) {
    assert(i >= 1 && i <= 3);
    return gradeList.headerSources[i - 1];
}

inline bool isListKind(ListKind k) {
    return k == ListKind::students || k == ListKind::works;
}
inline std::uint8_t& countOf(ListKind k) {
    assert(isListKind(k));
    return gradeList.counts[static_cast<std::uint8_t>(k) - 1];
}
inline std::uint8_t& currentOf(ListKind k) {
    assert(isListKind(k));
    return gradeList.currents[static_cast<std::uint8_t>(k) - 1];
}
inline std::uint8_t& studentCount() {
    return gradeList.counts[0];
}
inline std::uint8_t& workCount() {
    return gradeList.counts[1];
}
inline std::uint8_t& currentStudent() {
    return gradeList.currents[0];
}
inline std::uint8_t& currentWork() {
    return gradeList.currents[1];
}

// "LEERLING" for students, "WERK" for works; plurals append "EN".
const FixedString<8>& kindName(ListKind k);
// 1 "SCHOOL", 2 "CURSUS", 3 "DOCENT", 4 "WERK", 5 "WEGING", 6 "DATUM".
const FixedString<6>& headerTag(std::uint8_t i);

// The clearing before a load: all records, header texts and counts to zero,
// both selections 1, `updated` "  /  /  ", code page 437 without a byte
// order mark. Subject, class and file name are kept. Whether the list
// differs from its file is the caller's to say.
void clearGradeList();

// The whole list as at program start: cleared, with no subject or class.
void resetGradeList();
