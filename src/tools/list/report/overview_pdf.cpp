/*
 * Draws each class as a table on landscape pages, from the cells overviewGrid makes, into a PDF
 * held in a string. overviewPdf opens the document and hands the classes in turn to one
 * OverviewPages, whose drawClass first settles the font size and column widths and then fills
 * pages until the rows run out. All text goes through a single pango layout, for measuring as well
 * as drawing, so each use sets the font and width it needs. Fills set the colour back to black,
 * which the texts and lines rely on.
 */
#include "tools/list/report/overview_pdf.h"

#include <algorithm>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <string>
#include <vector>

#include "tools/list/overview/overview_grid.h"
#include "tools/list/report/pdf_document.h"
#include "tools/list/overview/overview_outputs.h"

namespace {

// Landscape A4 in points (1/72 inch), with the report's margins and grey.
constexpr double pageWidth = 841.89, pageHeight = 595.276;
constexpr double margin = 36;
constexpr double cellPad = 3;
constexpr double markGrey = 0.78;
// Tried from 8 down in steps of 0.5, at most seven sizes; halves are exact in a double, so 5 is
// really reached.
constexpr double largestSize = 8, smallestSize = 5;

// Borrows the cairo context and owns the layout and the fonts, so it has to be gone before the
// document is finished. Copying is barred, as two owners would free the same objects.
class OverviewPages {
  public:
    OverviewPages(cairo_t* context, const std::string& date) : cr(context), printDate(date) {
        layout = pango_cairo_create_layout(cr);
    }
    ~OverviewPages() {
        for (PangoFontDescription* f : fonts)
            pango_font_description_free(f);
        g_object_unref(layout);
    }
    OverviewPages(const OverviewPages&) = delete;
    OverviewPages& operator=(const OverviewPages&) = delete;

    void drawClass(const Overview& overview, const OverviewClass& c) {
        OverviewGrid grid = overviewGrid(overview, c, ',');
        const std::size_t columns = grid.rows.empty() ? 0 : grid.rows[0].size();
        // The size at which the widest cell of each column fits the page.
        double size = largestSize;
        std::vector<double> widths;
        // The columns may take 841.89 - 72 = 769.89 points. At size 5 the search stops whatever
        // the total.
        for (;; size -= 0.5) {
            widths = columnWidths(grid, columns, size);
            double total = 0;
            for (double w : widths)
                total += w;
            if (total <= pageWidth - 2 * margin || size <= smallestSize)
                break;
        }
        const double rowHeight = size * 1.5;
        std::string title = classTitle(c);
        std::string norm = normLine(overview, ',');
        // Runs on across the pages, while the head rows are drawn again on each.
        std::size_t next = grid.headRows;
        int page = 0;
        // The body runs at least once, so a class without students still gets a page with its
        // title and head. Each page has to take at least one row, or the loop would not end.
        do {
            ++page;
            double y = margin;
            text(margin, y, pageWidth - 2 * margin, title + (page > 1 ? " (vervolg)" : ""),
                 font("DejaVu Sans Bold", 13), false);
            y += 22;
            if (!norm.empty()) {
                text(margin, y, pageWidth - 2 * margin, norm, font("DejaVu Sans", 9), false);
                y += 14;
            }
            y += 4;
            auto drawRow = [&](const std::vector<OverviewCell>& row, bool head) {
                double x = margin;
                // Each row is read up to the length of the first one, so the rows of the grid must
                // not be shorter.
                for (std::size_t k = 0; k < columns; ++k) {
                    const OverviewCell& cell = row[k];
                    // A subject's name stands over the columns of its subject.
                    double w = widths[k];
                    // The first head row is known by its address, which is why drawRow takes the
                    // row by reference.
                    if (head && &row == &grid.rows[0] && !cell.text.empty()) {
                        std::size_t span = 1;
                        // The name runs on over empty cells, up to the next name or a column
                        // headed "Onv." in the second head row. That text has to stay the same as
                        // in overviewGrid, and the grid needs two head rows.
                        while (k + span < columns && row[k + span].text.empty() &&
                               grid.rows[1][k + span].text != "Onv.")
                            ++span;
                        w = 0;
                        for (std::size_t s = 0; s < span; ++s)
                            w += widths[k + s];
                    }
                    // Filled before the text, which it would otherwise cover.
                    if (cell.below)
                        box(x, y, widths[k], rowHeight, markGrey);
                    PangoFontDescription* f =
                        font(head || cell.below ? "DejaVu Sans Bold" : "DejaVu Sans", size);
                    text(x + cellPad, y + (rowHeight - size * 1.2) / 2, w - 2 * cellPad, cell.text,
                         f, cell.number || (cell.grade && !head));
                    // Moves on by the column's own width, not by the span: the empty cells under a
                    // wide name are still passed one by one.
                    x += widths[k];
                }
                y += rowHeight;
                line(margin, y, margin + total(widths), y, head ? 0.8 : 0.3);
            };
            for (std::size_t r = 0; r < grid.headRows; ++r)
                drawRow(grid.rows[r], true);
            // Rows end at 595.276 - 36 - 14 = 545.276. At size 8, with a norm and two head rows,
            // the first student starts at y = 100, so 37 rows of 12 points fit.
            while (next < grid.rows.size() && y + rowHeight <= pageHeight - margin - 14)
                drawRow(grid.rows[next++], false);
            foot(title, page);
            cairo_show_page(cr);
        } while (next < grid.rows.size());
    }

  private:
    // A font by its family and size, made once. The size is written with a
    // point whatever the locale's decimal mark, as pango reads it.
    PangoFontDescription* font(const char* family, double size) {
        // Built from whole numbers, since std::to_string of a double follows the locale: 6.5 gives
        // 65 and "6.5", 13 gives "13.0".
        int tenths = static_cast<int>(size * 10 + 0.5);
        std::string name = std::string(family) + " " + std::to_string(tenths / 10) + "." +
                           std::to_string(tenths % 10);
        for (std::size_t i = 0; i < fontNames.size(); ++i)
            if (fontNames[i] == name)
                return fonts[i];
        fontNames.push_back(name);
        fonts.push_back(pango_font_description_from_string(name.c_str()));
        return fonts.back();
    }

    static double total(const std::vector<double>& widths) {
        double sum = 0;
        for (double w : widths)
            sum += w;
        return sum;
    }

    // The width is set to -1 because an earlier text may have left the shared layout with a limit,
    // which would cut the measure short.
    double measure(const std::string& t, PangoFontDescription* f) {
        pango_layout_set_font_description(layout, f);
        pango_layout_set_width(layout, -1);
        pango_layout_set_text(layout, t.data(), static_cast<int>(t.size()));
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        return static_cast<double>(w) / PANGO_SCALE;
    }

    // Measured in bold, as a cell below the pass mark is drawn in it. Row 0 is left out because
    // its names span several columns. The limits grow with the size (at 8 points 144 for the
    // second column, 240 for the last), so a smaller size narrows these columns too.
    std::vector<double> columnWidths(const OverviewGrid& grid, std::size_t columns, double size) {
        std::vector<double> widths(columns, 0);
        PangoFontDescription* bold = font("DejaVu Sans Bold", size);
        for (std::size_t r = 1; r < grid.rows.size(); ++r)
            for (std::size_t k = 0; k < columns; ++k)
                widths[k] = std::max(widths[k], measure(grid.rows[r][k].text, bold) + 2 * cellPad);
        // The verdict and the names may be long: they are cut rather than
        // take the page.
        if (columns > 1)
            widths[1] = std::min(widths[1], size * 18);
        if (columns > 0)
            widths[columns - 1] = std::min(widths[columns - 1], size * 30);
        return widths;
    }

    // Draws one line with its top at y. It is laid out uncut first; only a text wider than `width`
    // is laid out again with an ellipsis, and then fills the width, so right alignment starts it
    // at x.
    void text(double x, double y, double width, const std::string& t, PangoFontDescription* f,
              bool right) {
        if (t.empty() || width <= 0)
            return;
        pango_layout_set_font_description(layout, f);
        pango_layout_set_width(layout, -1);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_text(layout, t.data(), static_cast<int>(t.size()));
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        double tw = static_cast<double>(w) / PANGO_SCALE;
        if (tw > width) {
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            tw = width;
        }
        cairo_move_to(cr, right ? x + width - tw : x, y);
        pango_cairo_show_layout(cr, layout);
    }

    void box(double x, double y, double w, double h, double grey) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }

    void line(double x1, double y1, double x2, double y2, double width) {
        cairo_set_line_width(cr, width);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }

    // The foot lies inside the bottom margin, its line at 563.276, below where the rows end.
    void foot(const std::string& title, int page) {
        double y = pageHeight - margin + 4;
        PangoFontDescription* small = font("DejaVu Sans", 6.5);
        line(margin, y, pageWidth - margin, y, 0.5);
        text(margin, y + 2, 300, "Overzicht " + title + ", blad " + std::to_string(page), small,
             false);
        text(pageWidth - margin - 200, y + 2, 200, "Afgedrukt op " + printDate, small, true);
    }

    cairo_t* cr;
    std::string printDate;
    PangoLayout* layout = nullptr;
    // Runs parallel to `fonts`: the name at an index belongs to the font at the same index.
    std::vector<std::string> fontNames;
    std::vector<PangoFontDescription*> fonts;
};

} // namespace

std::string overviewPdf(const Overview& overview, const std::string& printDate, std::string& pdf) {
    cairo_surface_t* surface = pdfDocument(pdf, pageWidth, pageHeight, "Overzicht van de klassen");
    cairo_t* cr = cairo_create(surface);
    {
        // The inner scope releases the layout and fonts before finishPdfDocument ends the context
        // and drops the font map.
        OverviewPages pages(cr, printDate);
        for (const OverviewClass& c : overview.classes)
            pages.drawClass(overview, c);
    }
    return finishPdfDocument(cr, surface);
}
