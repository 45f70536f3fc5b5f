#pragma once
// The grade list file: comma-separated text with CR LF line ends. Work w sits
// in column 3 + w on the three work lines (titles, weights, dates) as on every
// student line (its grade). The reader takes a field at a time through the
// text reading of the file layer; the writer puts each text on the file
// without its trailing blanks.

#include <cstdint>
#include <string_view>

#include "gradelist/fixed_string.h"

// Reads one field: characters up to a comma or the end of the line, without
// control characters, double quotes and the comma itself, at most 50 kept
// (the rest of a longer field is read and dropped). The CR LF of a line end is
// left for the next field, which drops it.
FixedString<50> readField();
// The last field read ended with a comma right before the end of its line:
// the line's last field is empty.
bool fieldEndedLine();

// The file's header section up to and with its first field starting with
// "---": header texts, `updated` and the works. 0, or 3 when the file ends
// first, or the file's read error.
std::uint8_t readHeaderSection();

// Writes the text without its trailing characters of code 32 or below.
void writeTrimmed(std::string_view text);
// writeTrimmed, then CR LF.
void writeTrimmedLine(std::string_view text);

// The whole list in the written layout, dated `today` (dd/mm/yy as dateText
// gives it). Ends with the closing separator line; opening and closing the
// file are for the caller.
void writeGradeListText(std::string_view today);
