#pragma once
// The school's promotion norm (overgangsnorm) as the overview checks it: at
// most so many shortfall points, a mean of at least so much, and at most so
// many shortfall points in the core subjects. Each rule is there only when
// it is set, from the settings files (files/platform_settings.h) or the
// options of kwanto-list overview, an option winning over a file.

#include <cstddef>
#include <string>
#include <vector>

struct Norm {
    int maxShortfall = -1;         // -1: no such rule
    int minAverage = -1;           // hundredths, -1: no such rule
    std::vector<std::string> core; // the core subjects' codes, in capitals
    int coreMaxShortfall = -1;     // -1: no such rule
    bool any() const { return maxShortfall >= 0 || minAverage >= 0 || coreMaxShortfall >= 0; }
};

// A student's figures over the subjects' (year) whole grades and averages.
struct NormFigures {
    int insufficient = 0;    // whole grades below 6
    int shortfall = 0;       // 6 - grade for each of them
    int coreShortfall = 0;   // the same in the core subjects
    int mean = -1;           // the mean of the averages in hundredths, halves up; -1 without
    std::size_t counted = 0; // the subjects that count
    long sum = 0;            // of their averages, for the mean
};

// The rules that the settings files give (their values were checked when
// the files were read).
void normFromSettings(Norm& norm);

// The core subjects' codes of a setting or an option ("NE EN WI", "ne,en").
std::vector<std::string> coreCodes(const std::string& text);

// "" or the one line that says why the norm cannot be checked.
std::string normProblem(const Norm& norm);

// Adds a subject's whole grade (and average) to the figures.
void countGrade(NormFigures& f, bool core, int whole, int hundredths);
// After every subject: the mean from the sums.
void finishFigures(NormFigures& f);

// The verdict, as Dutch as the overview's table: "voldoet", or each rule
// that fails ("3 tekortpunten, ten hoogste 2; gemiddelde 5,80, ten minste
// 6,00"); "" for a student without any average. `mark` is the decimal mark.
std::string normVerdict(const Norm& norm, const NormFigures& f, char mark);
// Whether the student meets the norm (false without any average).
bool meetsNorm(const Norm& norm, const NormFigures& f);

// The norm in a line, for the outputs: "ten hoogste 2 tekortpunten;
// gemiddelde ten minste 6,00; NE EN WI ten hoogste 1 tekortpunt".
std::string normText(const Norm& norm, char mark);
