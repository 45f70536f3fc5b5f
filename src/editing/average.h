#pragma once
// Weighted averages, as short texts ready to show or print.

#include <cstdint>

#include "gradelist/fixed_string.h"
#include "gradelist/gradelist.h"

// The weighted average of the current student over all works (students) or of
// the current work over all students (works). Only cells holding 1..100 count,
// each with the weight of its work. decimals 2 gives five characters: " 7.50",
// "10.00", "  .50", "--.--" without an average; decimals 0 the nearest whole
// grade in two: " 8", "--". Halves go up. Neither selection is changed.
FixedString<5> weightedAverage(ListKind kind, std::uint8_t decimals);
