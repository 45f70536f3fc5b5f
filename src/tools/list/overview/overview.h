#pragma once
// The overview of a class for its mentor: every subject's list of the class
// side by side, a row per student and a column per subject, with the
// student's average and whole grade as the program computes them
// (tools/list/class/class_sheet.h), the whole grades below 6 counted, the
// shortfall points (6 - grade for each whole grade below 6), the mean of the
// subject averages and the verdict of the school's promotion norm
// (overview_norm.h). A year kept in periods has a column per period and
// subject and the year grade: the weighted mean of the period averages the
// student has.
//
// The lists are read with the program's own reader (tools/list/lists/
// list_access.h) and never written. Students are matched across the lists
// of a class by their labels where the lists' labels agree with the names
// (lists made from one roster), else by name, as an import matches a row
// (tools/list/text/student_keys.h).

#include <cstddef>
#include <string>
#include <vector>

#include "tools/list/overview/overview_norm.h"

// A student's figures in one subject (and period): hundredths and whole
// grade as the program gives them, -1 for none.
struct OverviewGrade {
    enum class Kind : unsigned char { missing, x, none, average } kind = Kind::missing;
    int hundredths = -1;
    int whole = -1;
};

struct OverviewStudent {
    std::string label, name; // UTF-8, as the first list that has the student holds them
    // [subject][period]: the lists' figures; with one period that is all.
    std::vector<std::vector<OverviewGrade>> periods;
    std::vector<OverviewGrade> year; // [subject]: the period's, or the weighted mean
    NormFigures figures;             // counted over `year`
};

struct OverviewSubject {
    std::string code; // "NE", "N" (without the file name's filling)
    std::string name; // subjectName (tools/list/class/subject_names.h)
};

struct OverviewClass {
    std::string classCode; // "3B", without the file name's filling
    std::vector<OverviewSubject> subjects;
    std::vector<OverviewStudent> students;
};

struct Overview {
    std::vector<std::string> periods; // their names; one "" without periods
    std::vector<unsigned> weights;    // one per period
    Norm norm;
    std::vector<OverviewClass> classes;
};

// A period and the lists or folders of lists it is read from.
struct OverviewPeriod {
    std::string name;
    std::vector<std::string> paths;
    unsigned weight = 1;
};

// The lists of a folder: its files with a list's name (KL, five characters,
// .SDF, any case), not those of folders inside it, in the order of their
// names. False with errno when the folder cannot be read.
bool listsInFolder(const std::string& dir, std::vector<std::string>& names);

// Reads every list of the periods into the overview, grouped by class. What
// is worth telling is told on standard error as it is found: a list held by
// a program (read as last saved), one that cannot be read or that kwanto
// refuses (left out), a subject given twice for a class and period, a
// student missing from some lists of the class, a year grade with periods
// left out. False when some list was left out.
bool readOverview(const std::vector<OverviewPeriod>& periods, const Norm& norm, Overview& overview);

// The year grade from the period grades with their weights: the weighted
// mean of the period averages in hundredths (as shown, so that it can be
// checked by hand), in hundredths and in whole grades, each rounded from the
// exact mean with halves up as the program rounds. Periods without an
// average are left out; x where the student is x in every period that has
// the student.
OverviewGrade yearGrade(const std::vector<OverviewGrade>& periods,
                        const std::vector<unsigned>& weights);
