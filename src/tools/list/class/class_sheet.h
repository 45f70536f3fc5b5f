#pragma once
// The list in memory as one table of the whole class, the common ground of
// the exports and of the table in the terminal: texts in UTF-8, grades as
// numbers, and every average exactly as the program shows and prints it
// (weightedAverage of the program's own averaging).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SheetGrade {
    enum class Kind : std::uint8_t { none, open, grade } kind = Kind::none;
    std::uint8_t tenths = 0; // with kind grade: 1..100
};

// An average in hundredths or whole points as the program gives it; -1 when
// there is none ("--.--", "--").
struct SheetAverage {
    int hundredths = -1;
    int whole = -1;
};

struct SheetDate {
    int year = 0, month = 0, day = 0; // 0: the text is no date
};

struct SheetWork {
    std::string title; // UTF-8, trailing blanks removed
    std::uint8_t weight = 0;
    std::string dateText; // as held, trailing blanks and '?' removed
    SheetDate date;
    int classAverage = -1; // hundredths, -1 without
    std::size_t below = 0; // grades below 5.5
    std::uint8_t lowest = 0, highest = 0; // tenths of its grades, 0 without
    std::size_t graded = 0;               // students with a grade 1..100
};

struct SheetStudent {
    std::string label, name, extra; // UTF-8, trailing blanks removed
    std::vector<SheetGrade> grades; // one per work
    bool averaged = true;           // false for a label starting with a lowercase 'x'
    SheetAverage average;
    std::size_t below = 0;
};

struct ClassSheet {
    std::string subject, classCode; // as in the file name: "NE", "3B_"
    std::string headerTexts[3];     // school, course, teacher
    std::vector<SheetWork> works;
    std::vector<SheetStudent> students;
};

// The table of the list in memory. The current selections are walked for the
// averages and restored.
ClassSheet classSheet();

// The letter of works[k] (k counted from 0) as a text, as the program's
// screens letter the works (gradelist.h, workLetter).
std::string sheetWorkLetter(std::size_t k);

// A grade below 5.5 (in tenths: 1..54).
inline bool isBelowPass(std::uint8_t tenths) {
    return tenths >= 1 && tenths < 55;
}

// An average is marked by what it shows: "5.49" is below 5.5, "5.50" is not,
// whatever lies behind the rounding; so is a whole grade: 5 and less are.
inline bool averageBelowPass(int hundredths) {
    return hundredths >= 0 && hundredths < 550;
}
inline bool wholeBelowPass(int whole) {
    return whole >= 0 && whole <= 5;
}

// The class average over all students: the mean of the averages of the
// students that have one (not an "x" student, not one without grades), in
// hundredths with halves up; -1 when none has one. `count` gets how many.
int studentsAverage(const ClassSheet& sheet, std::size_t* count = nullptr);

// How many fall on each whole grade 1..10 (index 0 for 1): the students'
// whole grades, or the grades of one work rounded as the program rounds,
// halves up. What rounds below 1 counts as 1.
using GradeCounts = std::array<std::size_t, 10>;
GradeCounts wholeGradeCounts(const ClassSheet& sheet);
GradeCounts workGradeCounts(const ClassSheet& sheet, std::size_t work);

// "7.5" for 75 with the given decimal mark.
std::string tenthsText(std::uint8_t tenths, char mark);
// "7.50" for 750; "" for -1.
std::string hundredthsText(int hundredths, char mark);

// A work's date text dd/mm/yy (blanks before single digits allowed) as a
// date: years 80-99 are 1980-1999, 00-79 are 2000-2079.
SheetDate parseListDate(std::string_view text);
