#pragma once
// The grade report of a class as a PDF for today's paper, drawn with cairo
// and pango (fonts through fontconfig), so that its text is real text: the
// names come back as written from a search, a copy or pdftotext.
//
// The first page opens with the list's header texts (school, course,
// teacher) and its subject and class. The table has a row per student (label,
// name, every grade as "7,5", the weighted average with two decimals and the
// whole grade as the program computes them, "x" for a student without an
// average) and a column per work (letter, title, weight, date); below it each
// work's class average, lowest and highest grade and number below 5,5. A grade
// or average below 5,5 is set in bold on a grey cell, which shows in black and
// white. Then the class average over all students, the legend of the works and
// a small chart per work of how its grades fall over the whole grades 1-10.
//
// The page is A4 or Letter, portrait when the whole table fits its width, else
// landscape; a table too wide even then is split into blocks of works, each
// repeating the labels and names (the averages come with the last block). A
// class longer than a page continues on the next with the head of the table
// repeated. Every page has its number and the print date in the foot.
//
// Only kwanto-list's report command calls this unit: cairo and pango are
// linked for it alone.

#include <string>

#include "tools/list/class/class_sheet.h"

enum class Paper { a4, letter };

struct ReportOptions {
    Paper paper = Paper::a4;
    std::string printDate; // as the foot shows it: "25-12-2026"
};

// The PDF of the class into `pdf`. "" or the reason it could not be made.
std::string reportPdf(const ClassSheet& sheet, const ReportOptions& options, std::string& pdf);
