#pragma once
// A class of the overview as the rows and columns that every output draws
// (the terminal, CSV, the workbook and the PDF), so that they all show the
// same: two rows of head (the subjects' names over their columns; the
// period, "Jaar", "Gem." and "Afr." over each), then a row per student: the
// label and the name, per subject a column per period with the average and,
// for the year (or the one period), the average and the whole grade; then
// the whole grades below 6 ("Onv."), the shortfall points ("Tekort"), the
// mean of the subject averages ("Gem.") and, with a norm, its verdict.

#include <cstddef>
#include <string>
#include <vector>

#include "tools/list/overview/overview.h"

struct OverviewCell {
    std::string text;    // as shown, with the given decimal mark; "" for nothing
    bool number = false; // a figure: `value` holds it
    double value = 0;
    int decimals = 0;   // of the figure: 2 for an average, 0 for a whole grade or a count
    bool below = false; // an average below 5.50 or a whole grade below 6: marked
    bool grade = false; // an average or whole grade of a subject (the export's marking)
};

struct OverviewGrid {
    std::size_t headRows = 2;
    std::size_t fixedColumns = 2; // label and name
    std::vector<std::vector<OverviewCell>> rows;
};

OverviewGrid overviewGrid(const Overview& overview, const OverviewClass& c, char mark);

// "Klas 3B", the title of a class's table.
std::string classTitle(const OverviewClass& c);
