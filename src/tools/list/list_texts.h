#pragma once
// The list's texts as the command's output shows them (UTF-8) and UTF-8 texts
// as the list holds them (code page 437, the palmtop's code page).

#include <string>
#include <string_view>

#include "tools/list/text_encoding.h"

// A text as the list holds it, without trailing blanks, in UTF-8.
std::string fromListText(std::string_view held);

// A UTF-8 text in the list's code page; a character the code page lacks is
// held as its nearest letter, and `exact` is false then.
Converted toListText(std::string_view utf8);
