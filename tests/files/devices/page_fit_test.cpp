#include "files/devices/page_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using pageFit::Fit;

// How many whole characters and lines the text filter puts on the page at
// the fitted pitch, as it counts them.
std::size_t columnsOnPage(const Fit& fit, pageFit::Paper paper) {
    double width = (fit.landscape ? paper.length : paper.width) - 2 * pageFit::margin;
    return static_cast<std::size_t>(width / 72 * fit.cpi);
}
std::size_t linesOnPage(const Fit& fit, pageFit::Paper paper) {
    double height = (fit.landscape ? paper.width : paper.length) - 2 * pageFit::margin;
    return static_cast<std::size_t>(height / 72 * fit.lpi);
}

TEST(PageFit, EachReportGetsThePageThatHoldsIt) {
    const struct {
        std::size_t columns, lines;
        pageFit::Paper paper;
        bool landscape, tooWide, tooLong;
    } cases[] = {
        // Three works: portrait at the usual 10 characters to the inch.
        {60, 66, pageFit::a4, false, false, false},
        {60, 66, pageFit::letter, false, false, false},
        // Exactly as wide as portrait holds at 10 cpi, and one more.
        {72, 66, pageFit::a4, false, false, false},
        {73, 66, pageFit::a4, false, false, false},
        // Thirty works: landscape, every line whole.
        {221, 66, pageFit::a4, true, false, false},
        {221, 66, pageFit::letter, true, false, false},
        {150, 66, pageFit::a4, true, false, false},
        // Too wide for 5 point type even in landscape.
        {300, 66, pageFit::a4, true, true, false},
        // A page length that no page holds at 5 point.
        {60, 200, pageFit::a4, true, false, true},
        {300, 200, pageFit::a4, true, true, true},
        // No page length: the usual 6 lines to the inch.
        {60, 0, pageFit::a4, false, false, false},
        {1, 1, pageFit::a4, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines) + " on " +
                     std::to_string(c.paper.width));
        Fit fit = pageFit::fitPage(c.columns, c.lines, c.paper);
        EXPECT_EQ(c.landscape, fit.landscape);
        EXPECT_EQ(c.tooWide, fit.tooWide);
        EXPECT_EQ(c.tooLong, fit.tooLong);
        EXPECT_LE(fit.cpi, 24.0);
        EXPECT_GE(fit.cpi, pageFit::largestCpi);
        if (!fit.tooWide) {
            EXPECT_GE(columnsOnPage(fit, c.paper), c.columns);
        } else {
            EXPECT_EQ(24.0, fit.cpi);
        }
        if (c.lines > 0 && !fit.tooLong) {
            // A page breaks where the report's does.
            EXPECT_EQ(c.lines, linesOnPage(fit, c.paper));
        }
        if (c.lines == 0) {
            EXPECT_EQ(6.0, fit.lpi);
        }
        EXPECT_GE(fit.typeSize, pageFit::smallestType - 1e-9);
    }
}

TEST(PageFit, TheOptionsAsTheFilterTakesThem) {
    char buf[256];
    Fit fit = pageFit::fitPage(221, 66, pageFit::a4);
    ASSERT_GT(pageFit::jobOptions(fit, buf, sizeof buf), 0u);
    std::string options = buf;
    EXPECT_NE(std::string::npos, options.find("orientation-requested=4"));
    EXPECT_NE(std::string::npos, options.find("page-left=36 page-right=36"));
    EXPECT_EQ(0u, pageFit::jobOptions(fit, buf, 10));
}

TEST(PageFit, AReportIsMeasuredAsTheFilterPrintsIt) {
    const struct {
        std::string text;
        bool utf8;
        std::size_t widest, lines;
    } cases[] = {
        {"", true, 0, 0},
        {"abc\r\nab\r\n", true, 3, 2},
        {"Zo\xC3\xAB Ru\xC5\x9F" "en\r\n", true, 9, 1}, // characters, not bytes
        {"Zo\x89\r\n", false, 3, 1},                    // one byte a character
        {"lang\rkort\r\n", true, 4, 1},                 // a CR starts the line again
        {"\x1B@init\r\n", true, 5, 1},                  // a control takes no room
        {"abc\f\r\nabcdef", true, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pageFit::Measure m;
        // In pieces, as it is written.
        for (std::size_t at = 0; at < c.text.size(); at += 2)
            pageFit::measure(m, std::string_view(c.text).substr(at, 2), c.utf8);
        EXPECT_EQ(c.widest, m.widest);
        EXPECT_EQ(c.lines, m.lines);
    }
}

TEST(PageFit, TheLineEndAfterTheClosingFormFeedIsLeftOut) {
    const struct {
        std::string text;
        std::size_t kept;
    } cases[] = {
        {"a\r\n\f\r\n", 4},  {"a\r\n\f\r", 4}, {"a\r\n\f\r\n\n", 4}, {"a\r\n\f", 4},
        {"a\r\n\fb\r\n", 7}, {"a\r\n", 3},     {"", 0},              {"\f\r\n\f\r\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.kept, pageFit::withoutTrailingLineEnd(c.text));
    }
}

} // namespace
