#pragma once
// Texts from outside the list (a roster, the command line) put into the list
// in memory, each change that the list forces on them told on standard
// error with the text's place in front.

#include <cstddef>
#include <string>
#include <string_view>

#include "gradelist/fixed_string.h"
#include "gradelist/source_text.h"

// A text from outside as a list can hold it, in UTF-8: without the
// characters the list file cannot carry (a comma separates fields, the
// reader drops double quotes and control characters), at most `width`
// characters. `what` names the text in the messages, in their language
// ("the name", "the label").
std::string listText(std::string_view utf8, std::size_t width, const std::string& where,
                     const char* what);

// A student's label from outside, as listText makes it, and not starting
// with three dashes: the reader takes such a first field of a line as the
// separator that ends the students. Its leading dashes go, which is told;
// "---" alone becomes no label.
std::string listLabel(std::string_view utf8, const std::string& where);

// Stores a text made by listText into the list, in the list's character set;
// a letter that a code page 437 list cannot hold is told.
void storeText(std::string_view utf8, FixedString<20>& held, SourceText<20>& source,
               const std::string& where, const char* what);

// Whether every text of the list in memory is ASCII: such a list is the same
// file in code page 437 and in UTF-8.
bool listIsAscii();
