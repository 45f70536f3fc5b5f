#pragma once
// The names of the school subjects behind the two-letter codes of the list
// file names (KLWI4A_.SDF: WI, Wiskunde), for what the commands write for a
// reader. The table holds the codes Dutch schools commonly use.

#include <string>
#include <string_view>

// The name of the subject `code` ("WI": "Wiskunde"; capitals or not, a
// filling '_' or blank aside); a code the table lacks as it is.
std::string subjectName(std::string_view code);
