#pragma once
// The grade cell's text, which the screens and the report show; the other
// small text functions (fill, numbers, dates, file name parts) are below the
// console, with the list's texts, and come with this header.

#include <cstdint>

#include "gradelist/fixed_string.h"
#include "gradelist/text.h"

// The three-character cell text: blanks for 0, "???" for 255, else the number
// right-aligned. Built in `ui.numBuf`, which keeps it.
FixedString<5> gradeText(std::uint8_t value);
