#pragma once
// The values of a file that grades come back in, read as a teacher or a
// spreadsheet writes them: grades ("7,5", "7.5", "10", "?"), points turned
// into grades, dates in the forms spreadsheets give them, and the keys by
// which a row's student number and name find the student of the list.

#include <cstdint>
#include <string>
#include <string_view>

#include "gradelist/gradelist.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/text/student_keys.h"

// A decimal number as written with a point or a comma ("7,5", "-0.5",
// "27"), in hundredths. False for anything else, and for more than two
// decimals that are not zeros.
bool parseHundredths(std::string_view text, long& hundredths);

// A grade cell from its text: "" no grade, "?" (or "???") the open grade, a
// number 1 to 10 with at most one decimal (7, 7.5, 7,5, 10,0) the grade in
// tenths. False with the reason in `why` for anything else ("11", "-1",
// "7.25", "ab").
bool parseGradeText(std::string_view text, GradeCell& cell, std::string& why);

// The grade of a number of points out of maxPoints, as the central exams
// turn a score into a grade. With score S out of L and the norm term N:
//   grade = 9 * S / L + N,
// and, where N is not 1, bounded by the two lines through (0, 1) and
// (L, 10) that keep the grade in reach of the plain rule:
//   N > 1: at most 1 + 2 * 9 * S / L and at most 10 - 0.5 * 9 * (L - S) / L
//   N < 1: at least 1 + 0.5 * 9 * S / L and at least 10 - 2 * 9 * (L - S) / L
// then kept within 1.0 .. 10.0 and rounded to tenths, a half going up. With
// N = 1 this is the usual 1 + 9 * S / L. All three in hundredths; the
// result in tenths (10..100). Points must be 0..maxPoints, maxPoints > 0.
std::uint8_t pointsGrade(long pointsHundredths, long maxHundredths, long nTermHundredths);

// The grade of a score S out of L with the cesuur C (the score that gives
// 5.5), on two straight lines: 1 + 4.5 * S / C up to C, and 5.5 + 4.5 * (S -
// C) / (L - C) above it; rounded to tenths, a half going up, within 1.0 ..
// 10.0. All three in hundredths, 0 < C < L; the result in tenths (10..100).
std::uint8_t cesuurGrade(long pointsHundredths, long maxHundredths, long cesuurHundredths);

// A date as spreadsheets and teachers write it: 2023-09-12 (with a time
// after it or not), 12-09-2023, 12/09/2023, 12.09.2023, two-digit years as
// the list has them (12/ 9/23), or a workbook's day number (45181, the
// days counted as spreadsheets count them from 1900). year 0 when the text
// is none of these or the date lies outside the list's years 1980..2079.
SheetDate parseSheetDate(std::string_view text);

// The date as the list holds it: dd/mm/yy, a single digit led by a blank.
std::string listDateText(const SheetDate& date);

// A cell's text as a spreadsheet shows it: without blanks around it, and
// without the apostrophe that the export puts in front of a text that a
// spreadsheet would take for a formula.
std::string cellText(std::string_view text);
