#pragma once
// Building a small grade list directly in memory, and reading screens back
// cell by cell, for the tests of the picker and the grade editing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Appends a student; the texts are stored at full width (20, 20, 7) as the
// loader stores them. Returns the student's number.
std::uint8_t addSampleStudent(std::string_view name, std::string_view label = "",
                              std::string_view extra = "");

// Appends a work with a full-width title (20). Returns the work's number.
std::uint8_t addSampleWork(std::string_view title, std::uint8_t weight,
                           std::string_view date = "14/11/23");

// The class WI 4A of the printed report's worked example: work A Proefwerk H1
// (weight 2, 12/09/23) and work B Toets H2 (weight 1, 03/10/23); student 1
// "12" Leerling Aa with 7.5 and 6.0, student 2 "x7" Leerling B with
// `secondGrade` for work A (the example's 55) and none for work B.
void addReportExample(std::uint8_t secondGrade = 55);

// The text of `length` cells of one row of a recorded screen (UTF-8).
std::string textAt(const std::string& screen, std::size_t column, std::size_t row,
                   std::size_t length);

// Row r of a recorded screen without its line end (40 characters, UTF-8).
std::string rowOf(const std::string& screen, std::size_t row);

// The message on the message line (columns 2 to 35 with the leading run of
// '═' removed); empty when the line is clear.
std::string messageOf(const std::string& screen);

// The last screen recorded at a key wait, or "" when none was.
std::string lastScreen();
