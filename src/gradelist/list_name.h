#pragma once
// The list file's name as the list choice forms it: "KL", the subject (2
// characters), the class (3) and ".SDF", so KLNE3B_.SDF for subject NE and
// class 3B_. It is made, parsed and recognised here and nowhere else; KL and
// .SDF are known in any letter case.
//
// The pieces and the loose pattern KL*.SDF come from files/list_names.h, in
// the file layer below, which the output guard uses to know a list by its
// name; this file builds on that one, never the other way round.

#include <string_view>

#include "gradelist/fixed_string.h"

// KL + subject + class + .SDF, subject and class as given (the list choice
// has made them file name parts already: gradelist/text.h, fileNamePart).
FixedString<12> listFileName(std::string_view subject, std::string_view classCode);

// Whether a bare file name has the full form: 11 characters, KL, five of
// subject and class, .SDF. Which five characters a name may hold is the
// caller's to check.
bool isListFileName(std::string_view name);

struct ListNameParts {
    FixedString<2> subject;
    FixedString<3> classCode;
};

// Subject and class of a name of the full form, as the name writes them;
// false, and parts untouched, for any other name.
bool parseListFileName(std::string_view name, ListNameParts& parts);
