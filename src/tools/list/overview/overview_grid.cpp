/*
 * Turns one class of the overview into rows of ready-formatted cells, so that an output has
 * nothing left to compute. The two head rows are built first and the student rows after them, in
 * separate loops that must add their columns in the same order. Whether there is more than one
 * period and whether the norm has a rule decide the columns, and both passes test the same
 * conditions. Nothing checks that the rows come out equally long.
 */
#include "tools/list/overview/overview_grid.h"

#include "tools/list/class/class_sheet.h"

namespace {

OverviewCell textCell(std::string text) {
    OverviewCell c;
    c.text = std::move(text);
    return c;
}

OverviewCell countCell(int n) {
    OverviewCell c;
    c.text = std::to_string(n);
    c.number = true;
    c.value = n;
    return c;
}

// Grades of kind missing and none fall through both branches and give an empty cell that still has
// `grade` set, so a subject's column keeps its marking where there is no figure. An average of 545
// hundredths gets the value 5.45 with two decimals, while `text` carries the caller's decimal
// mark.
OverviewCell averageCell(const OverviewGrade& g, char mark) {
    OverviewCell c;
    c.grade = true;
    if (g.kind == OverviewGrade::Kind::x) {
        c.text = "x";
    } else if (g.kind == OverviewGrade::Kind::average) {
        c.text = hundredthsText(g.hundredths, mark);
        c.number = true;
        c.value = g.hundredths / 100.0;
        c.decimals = 2;
        c.below = averageBelowPass(g.hundredths);
    }
    return c;
}

OverviewCell wholeCell(const OverviewGrade& g) {
    OverviewCell c;
    c.grade = true;
    if (g.kind == OverviewGrade::Kind::x) {
        c.text = "x";
    } else if (g.kind == OverviewGrade::Kind::average) {
        c.text = std::to_string(g.whole);
        c.number = true;
        c.value = g.whole;
        c.below = g.whole < 6;
    }
    return c;
}

} // namespace

std::string classTitle(const OverviewClass& c) {
    return "Klas " + c.classCode;
}

OverviewGrid overviewGrid(const Overview& overview, const OverviewClass& c, char mark) {
    OverviewGrid grid;
    const bool periods = overview.periods.size() > 1;
    // The two head rows grow in step, one cell in each per column. A subject's name stands over
    // its first column and is followed by empty cells: with two periods that is the name and three
    // empty ones, over the two periods, "Jaar" and "Afr.".
    std::vector<OverviewCell> names = {textCell(""), textCell("")};
    std::vector<OverviewCell> heads = {textCell("Nr"), textCell("Naam")};
    for (const OverviewSubject& s : c.subjects) {
        names.push_back(textCell(s.name));
        if (periods) {
            for (const std::string& p : overview.periods) {
                heads.push_back(textCell(p));
                names.push_back(textCell(""));
            }
            heads.push_back(textCell("Jaar"));
        } else {
            heads.push_back(textCell("Gem."));
        }
        names.push_back(textCell(""));
        heads.push_back(textCell("Afr."));
    }
    for (const char* h : {"Onv.", "Tekort", "Gem."}) {
        names.push_back(textCell(""));
        heads.push_back(textCell(h));
    }
    if (overview.norm.any()) {
        names.push_back(textCell(""));
        heads.push_back(textCell("Norm"));
    }
    grid.rows.push_back(std::move(names));
    grid.rows.push_back(std::move(heads));

    for (const OverviewStudent& st : c.students) {
        std::vector<OverviewCell> row = {textCell(st.label), textCell(st.name)};
        for (std::size_t s = 0; s < c.subjects.size(); ++s) {
            // st.periods[s] must hold one grade per period of the overview, in that order; a
            // shorter list would shift the rest of the row to the left under the wrong heads.
            if (periods)
                for (const OverviewGrade& g : st.periods[s])
                    row.push_back(averageCell(g, mark));
            row.push_back(averageCell(st.year[s], mark));
            row.push_back(wholeCell(st.year[s]));
        }
        const NormFigures& f = st.figures;
        row.push_back(countCell(f.insufficient));
        row.push_back(countCell(f.shortfall));
        // The mean is wrapped in a grade to reuse the formatting and the below-pass test of
        // averageCell. Without a mean (-1) the kind stays missing and the cell is empty.
        OverviewGrade mean;
        if (f.mean >= 0) {
            mean.kind = OverviewGrade::Kind::average;
            mean.hundredths = f.mean;
        }
        OverviewCell m = averageCell(mean, mark);
        // averageCell sets this for a subject's figure, which the mean over the subjects is not.
        m.grade = false;
        row.push_back(m);
        if (overview.norm.any())
            row.push_back(textCell(normVerdict(overview.norm, f, mark)));
        grid.rows.push_back(std::move(row));
    }
    return grid;
}
