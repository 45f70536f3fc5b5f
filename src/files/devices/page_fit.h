#pragma once
// The page that a text report asks a CUPS queue for: characters per inch,
// lines per inch and portrait or landscape, chosen from the report's widest
// line, the lines of its page and the paper of the queue, so that no line
// wraps and a page ends where the report's page length says. These are the
// text filter's own job options (cpi, lpi, orientation-requested and the
// page-* margins), which it meets on any paper.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pageFit {

// A sheet as it stands in portrait, in points (1/72 inch).
struct Paper {
    double width, length;
};

inline constexpr Paper a4{595.28, 841.89};
inline constexpr Paper letter{612, 792};

// The margin on every side of the sheet, in points: half an inch, inside
// what printers can reach.
inline constexpr double margin = 36;
// Type no larger than 10 characters to the inch (12 point), and no smaller
// than 5 point: the smallest that reads on paper.
inline constexpr double largestCpi = 10;
inline constexpr double smallestType = 5;

struct Fit {
    double cpi, lpi;
    bool landscape;
    // The report does not fit at the smallest readable type: it is printed
    // landscape at that size, and its widest lines wrap (tooWide) or its
    // pages hold fewer lines than its page length (tooLong).
    bool tooWide, tooLong;
    // The size of the type, in points.
    double typeSize;
};

// The page for a report whose widest line has `columns` characters and
// whose page length is `lines` (0: the report has none; the filter's usual
// 6 lines to the inch then).
Fit fitPage(std::size_t columns, std::size_t lines, Paper paper);

// What the filter is told: "cpi=..", "lpi=..", the margins and the
// orientation, as cupsParseOptions takes them, in buf; its length (0 when
// it does not fit).
std::size_t jobOptions(const Fit& fit, char* buf, std::size_t size);

// What the report through a text filter measures: its widest line in
// characters (UTF-8 characters, or bytes of another character set; control
// characters take no room, a CR starts the line again) and its lines.
struct Measure {
    std::size_t widest = 0;
    std::size_t lines = 0; // line ends (LF)
    std::size_t column = 0;
};
void measure(Measure& m, std::string_view bytes, bool utf8);

// The length of the document without the line end that follows its closing
// form feed: through a text filter that line end would start a blank page.
std::size_t withoutTrailingLineEnd(std::string_view document);

} // namespace pageFit
