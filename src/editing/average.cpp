/*
 * Sums grade times weight along one student or one work, divides in scaled integers with rounding,
 * then cuts the digits into fixed columns.
 */
#include "editing/average.h"

#include "console/format.h"

FixedString<5> weightedAverage(ListKind kind, std::uint8_t decimals) {
    std::int32_t weightedSum = 0;
    std::int32_t weightSum = 0;
    auto count = [&](GradeCell g, std::uint8_t weight) {
        if (g < 1 || g > 100) return;
        // The product fits 16 bits even at 255 * 100 = 25500.
        weightedSum += static_cast<std::int16_t>(weight * g);
        weightSum += weight;
    };
    if (kind == ListKind::students) {
        for (std::uint8_t w = 1; w <= workCount(); ++w)
            count(grade(currentStudent(), w), work(w).weight);
    } else {
        for (std::uint8_t s = 1; s <= studentCount(); ++s)
            count(grade(s, currentWork()), work(currentWork()).weight);
    }

    FixedString<5> text;
    if (weightedSum > 0 && weightSum > 0) {
        weightSum *= 10; // grades are tenths
        if (decimals == 2) weightedSum *= 100;
        // Half the divisor makes halves round up: 75 at weight 1 and 80 at weight 2 give (23500 +
        // 15) / 30 = 783, shaped into " 7.83".
        weightedSum += weightSum / 2;
        longToText(weightedSum / weightSum, text);
        while (text.size() < static_cast<std::size_t>(decimals + 2)) text.prepend(' ');
    } else {
        text = "----";
    }

    FixedString<5> shaped;
    shaped.append(text.at(1));
    shaped.append(text.at(2));
    if (decimals == 2) {
        shaped.append('.');
        shaped.append(text.at(3));
        shaped.append(text.at(4));
    }
    return shaped;
}
