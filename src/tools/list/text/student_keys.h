#pragma once
// The keys by which a student of one file finds the same student in another:
// an import's row its student in the list, the overview of a class a
// student across the lists of its subjects.

#include <string>
#include <string_view>

// A student number compared as numbers are: without blanks around it, the
// case of its letters, or leading zeros of a number ("01021" is "1021").
std::string labelKey(std::string_view label);

// A name as names are compared: without accents and case, its words in the
// order "Roepnaam tussenvoegsel Achternaam" also when written "Achternaam,
// Roepnaam tussenvoegsel" (the part before a comma goes to the end),
// punctuation between words ignored. "" for a name without letters.
std::string nameKey(std::string_view utf8);

// The words of a name key in alphabetical order: the same for any order of
// the same words.
std::string wordsKey(std::string_view key);
