#include "files/devices/page_fit.h"

#include <cmath>
#include <cstdio>

namespace pageFit {
namespace {

// A monospaced character is 0.6 of its type size wide.
constexpr double charWidth = 0.6;
constexpr double smallestCpi = 72 / (smallestType * charWidth); // 24
constexpr double densestLpi = 72 / smallestType;                 // 14.4
constexpr double usualLpi = 6;

double typeSize(double cpi, double lpi) {
    double byWidth = 72 / (cpi * charWidth);
    double byHeight = 72 / lpi;
    return byWidth < byHeight ? byWidth : byHeight;
}

// The filter fits as many whole characters and lines as the page has room
// for at the pitch it is given; a quarter of one more keeps the last of them
// on the page whatever it rounds.
Fit fitIn(std::size_t columns, std::size_t lines, double width, double height, bool landscape) {
    double usableWidth = width - 2 * margin, usableHeight = height - 2 * margin;
    double cpi = (static_cast<double>(columns) + 0.25) * 72 / usableWidth;
    if (cpi < largestCpi)
        cpi = largestCpi;
    double lpi = lines == 0 ? usualLpi : (static_cast<double>(lines) + 0.25) * 72 / usableHeight;
    return {cpi, lpi, landscape, false, false, typeSize(cpi, lpi)};
}

// A pitch as the option gives it: up to the next hundredth, so it never
// holds less than it was computed for.
double roundedUp(double pitch) {
    return std::ceil(pitch * 100 - 1e-6) / 100;
}

} // namespace

Fit fitPage(std::size_t columns, std::size_t lines, Paper paper) {
    Fit portrait = fitIn(columns, lines, paper.width, paper.length, false);
    Fit landscape = fitIn(columns, lines, paper.length, paper.width, true);
    portrait.cpi = roundedUp(portrait.cpi);
    portrait.lpi = roundedUp(portrait.lpi);
    landscape.cpi = roundedUp(landscape.cpi);
    landscape.lpi = roundedUp(landscape.lpi);
    // The larger type wins; portrait when both are the same.
    const Fit& best = landscape.typeSize > portrait.typeSize + 1e-9 ? landscape : portrait;
    if (best.typeSize >= smallestType - 1e-9)
        return best;
    Fit small = landscape;
    small.tooWide = small.cpi > smallestCpi;
    small.tooLong = small.lpi > densestLpi;
    if (small.tooWide)
        small.cpi = smallestCpi;
    if (small.tooLong)
        small.lpi = densestLpi;
    small.typeSize = typeSize(small.cpi, small.lpi);
    return small;
}

std::size_t jobOptions(const Fit& fit, char* buf, std::size_t size) {
    int n = std::snprintf(buf, size,
                          "cpi=%.2f lpi=%.2f page-left=%d page-right=%d page-top=%d "
                          "page-bottom=%d orientation-requested=%d",
                          fit.cpi, fit.lpi, static_cast<int>(margin), static_cast<int>(margin),
                          static_cast<int>(margin), static_cast<int>(margin),
                          fit.landscape ? 4 : 3);
    return n > 0 && static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : 0;
}

void measure(Measure& m, std::string_view bytes, bool utf8) {
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b == '\n') {
            ++m.lines;
            m.column = 0;
        } else if (b == '\r' || b == '\f') {
            m.column = 0;
        } else if (b < 0x20 || b == 0x7F || (utf8 && (b & 0xC0) == 0x80)) {
            // takes no room on the line
        } else if (++m.column > m.widest) {
            m.widest = m.column;
        }
    }
}

std::size_t withoutTrailingLineEnd(std::string_view document) {
    std::size_t ff = document.rfind('\f');
    if (ff == std::string_view::npos)
        return document.size();
    std::string_view rest = document.substr(ff + 1);
    if (rest.empty() || rest.find_first_not_of("\r\n") != std::string_view::npos)
        return document.size();
    return ff + 1;
}

} // namespace pageFit
