#pragma once
// The whole class as one table for the terminal: a row per student with every
// grade, the average and the number of grades below 5.5; a column per work
// with its letter, title, weight and date in the head and its class average
// and number of grades below 5.5 at the foot. Grades below 5.5 carry a '*'
// (red as well where colour is on). A table wider than the terminal is cut
// into blocks of works, each with the students' labels and names; the
// averages come with the last block. Below the table the legend of the works,
// then the class as a whole: the mean of the students' averages and a line of
// how many students have each whole grade 1-10. An average and a whole grade
// are marked by what they show (5.49 and 5 are below 5.5; 5.50 and 6 are not).
// Every text of the list reaches the terminal through terminalText
// (tools/list/text/terminal_text.h).

#include <cstddef>
#include <string>
#include <vector>

#include "tools/list/class/class_sheet.h"

struct TableStyle {
    bool boxDrawing = true;       // box-drawing characters, else ASCII + - |
    bool colour = false;          // red for grades below 5.5
    std::size_t width = 80;       // the terminal's columns
    std::string charset = "UTF-8"; // the terminal's character set for the texts
    char decimalMark = '.';       // of the grades and averages: ',' in Dutch
};

std::string classTable(const ClassSheet& sheet, const TableStyle& style);

// A cell of a table that is framed as the class table is: its text (UTF-8,
// shown through terminalText), numbers on the right, a mark for below 5.5.
struct GridCell {
    std::string text;
    bool right = false;
    bool below = false;
};

// A table of whole rows of cells (each row as many as the first), framed as
// the class table: `headRows` rows of head above a rule, then the body. One
// wider than the terminal is cut into blocks of columns, each repeating the
// first `fixedColumns` (the labels and names). Lines end in '\n'.
std::string framedGrid(const std::vector<std::vector<GridCell>>& rows, std::size_t headRows,
                       std::size_t fixedColumns, const TableStyle& style);
