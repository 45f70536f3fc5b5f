#include "tools/list/report/report_pdf.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <tuple>
#include <vector>

#include "i18n/messages.h"
#include "tools/list/class/subject_names.h"
#include "tools/list/report/pdf_document.h"

namespace {

// Sizes in points (1/72 inch).
constexpr double margin = 36;
constexpr double footHeight = 18; // the page's foot, inside the bottom margin's line
constexpr double rowHeight = 12;
constexpr double cellPad = 3;
constexpr double titleHeight = 84; // the head row of the works' titles, set upwards
constexpr int footRows = 4;        // class average, lowest, highest, below 5,5
constexpr double chartWidth = 118, chartHeight = 78, chartGap = 10;

constexpr const char* bodyFont = "DejaVu Sans 8";
constexpr const char* boldFont = "DejaVu Sans Bold 8";
constexpr const char* smallFont = "DejaVu Sans 6.5";
constexpr const char* headFont = "DejaVu Sans Bold 13";
constexpr const char* subheadFont = "DejaVu Sans 9";

// The grey of a cell below 5,5: light enough for its bold text to read, dark
// enough to survive a black-and-white printer or copier.
constexpr double markGrey = 0.78;

enum class Align { left, right, centre };

std::string dutchTenths(std::uint8_t tenths) {
    return tenthsText(tenths, ',');
}

std::string dutchHundredths(int hundredths) {
    return hundredthsText(hundredths, ',');
}

// A subject or class as the file name holds it, without the '_' that fill it.
std::string namePart(std::string text) {
    while (!text.empty() && text.back() == '_')
        text.pop_back();
    return text;
}

// The texts of a report, each laid out once for both of its layouts (the
// count of the pages and the drawing): their layouts, upright and set
// upwards (a context of each, which nothing changes afterwards). Both
// surfaces are PDF surfaces of the same fonts' options.
struct TextCache {
    struct LaidOut {
        PangoLayout* layout;
        double width, height;
    };
    using Key = std::tuple<std::string, const char*, double>;
    PangoContext* upright = nullptr;
    PangoContext* turned = nullptr;
    std::map<Key, LaidOut> laidOut, turnedOut;
    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache() {
        for (auto* texts : {&laidOut, &turnedOut})
            for (auto& t : *texts)
                g_object_unref(t.second.layout);
        for (PangoContext* c : {upright, turned})
            if (c != nullptr)
                g_object_unref(c);
    }
};

// The pages of the report, laid out as they are drawn. The layout runs
// twice: once to count the pages (nothing is drawn), once to draw them with
// "Pagina n van m" in the foot.
class Report {
  public:
    Report(const ClassSheet& s, const ReportOptions& o, cairo_t* context, bool drawing,
           TextCache& texts)
        : sheet(s), options(o), cr(context), draw(drawing), cache(texts) {
        if (cache.upright == nullptr)
            cache.upright = pango_cairo_create_context(cr);
    }
    ~Report() {
        for (auto& f : fonts)
            pango_font_description_free(f.second);
    }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The widths of the columns and the page: decided before any page.
    void measure(double portraitWidth, double portraitHeight) {
        labelWidth = std::max(textWidth("Nr", boldFont), 10.0);
        nameWidth = textWidth("Klasgemiddelde", boldFont);
        for (const SheetStudent& st : sheet.students) {
            labelWidth = std::max(labelWidth, textWidth(st.label, bodyFont));
            nameWidth = std::max(nameWidth, textWidth(st.name, bodyFont));
        }
        labelWidth += 2 * cellPad;
        nameWidth += 2 * cellPad;
        workWidth = std::max({textWidth("10,0", boldFont), textWidth("10,00", bodyFont),
                              textWidth("00/00", bodyFont)}) +
                    2 * cellPad;
        for (const SheetWork& w : sheet.works)
            workWidth = std::max(workWidth, textWidth(std::to_string(w.weight), bodyFont) +
                                                2 * cellPad);
        averageWidth = std::max(textWidth("Gem.", boldFont), textWidth("10,00", boldFont)) +
                       2 * cellPad;
        wholeWidth = std::max(textWidth("Afr.", boldFont), textWidth("10", boldFont)) +
                     2 * cellPad;

        double whole = labelWidth + nameWidth + static_cast<double>(sheet.works.size()) * workWidth +
                       averageWidth + wholeWidth;
        landscape = whole > portraitWidth - 2 * margin;
        pageWidth = landscape ? portraitHeight : portraitWidth;
        pageHeight = landscape ? portraitWidth : portraitHeight;

        // Blocks of works that fit the width, each with the labels and names;
        // the averages come with the last.
        double room = pageWidth - 2 * margin - labelWidth - nameWidth;
        auto perBlock = static_cast<std::size_t>(std::max(1.0, std::floor(room / workWidth)));
        std::size_t works = sheet.works.size();
        for (std::size_t first = 0; first < works; first += perBlock)
            blocks.push_back({first, std::min(perBlock, works - first)});
        if (blocks.empty())
            blocks.push_back({0, 0});
        // The last block needs the room of the averages too: what does not
        // fit with them makes a block of its own before it.
        Block& last = blocks.back();
        auto fitLast = static_cast<std::size_t>(
            std::max(0.0, std::floor((room - averageWidth - wholeWidth) / workWidth)));
        if (last.count > fitLast) {
            Block tail{last.first + last.count - fitLast, fitLast};
            last.count -= fitLast;
            blocks.push_back(tail);
        }
    }

    void run() {
        newPage();
        pageTitle(true);
        for (std::size_t b = 0; b < blocks.size(); ++b)
            table(blocks[b], b + 1 == blocks.size());
        classFigures();
        legend();
        charts();
        endPage();
    }

    int pages = 0;
    int totalPages = 0;
    bool landscape = false;
    double pageWidth = 0, pageHeight = 0;

  private:
    struct Block {
        std::size_t first, count; // works first..first+count-1 (from 0)
    };

    PangoFontDescription* font(const char* name) {
        for (auto& f : fonts)
            if (f.first == name)
                return f.second;
        fonts.emplace_back(name, pango_font_description_from_string(name));
        return fonts.back().second;
    }

    // A text laid out in a font (and, with a width, cut to it with "…"), and
    // its size: each text of the report is laid out and measured once, and
    // shown as often as it stands in the report (the grades and the names
    // come back on every block and page). The layouts share one context,
    // which the upright page never changes.
    using LaidOut = TextCache::LaidOut;
    const LaidOut& laidOutText(const std::string& text, const char* fontName, double width) {
        return laidOutIn(cache.upright, cache.laidOut, text, fontName, width);
    }
    const LaidOut& laidOutIn(PangoContext* context, std::map<TextCache::Key, LaidOut>& laidOut,
                             const std::string& text, const char* fontName, double width) {
        auto key = std::make_tuple(text, fontName, width);
        auto at = laidOut.find(key);
        if (at != laidOut.end())
            return at->second;
        PangoLayout* l = pango_layout_new(context);
        pango_layout_set_font_description(l, font(fontName));
        if (width > 0) {
            pango_layout_set_width(l, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
        }
        pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
        int w = 0, h = 0;
        pango_layout_get_size(l, &w, &h);
        return laidOut
            .emplace(key, LaidOut{l, static_cast<double>(w) / PANGO_SCALE,
                                  static_cast<double>(h) / PANGO_SCALE})
            .first->second;
    }

    double textWidth(const std::string& text, const char* fontName) {
        return laidOutText(text, fontName, 0).width;
    }

    // A short text centred on x, in a row of `height` from y, never cut: the
    // grades and counts of a chart, wider than their slot in a narrow chart.
    void label(double x, double y, const std::string& t, const char* fontName, double height) {
        if (!draw || t.empty())
            return;
        const LaidOut& shown = laidOutText(t, fontName, 0);
        double tx = x - shown.width / 2, ty = y + (height - shown.height) / 2;
        if (queued(shown, t, tx, ty))
            return;
        cairo_move_to(cr, tx, ty);
        pango_cairo_show_layout(cr, shown.layout);
    }

    // Text in a box of the given width at (x, y), the top of a row of
    // rowHeight, centred on the row's height; cut with "…" when too wide.
    void text(double x, double y, double width, const std::string& t, const char* fontName,
              Align align = Align::left, double height = rowHeight) {
        if (!draw || t.empty())
            return;
        if (turned) {
            turnedText(x, y, width, t, fontName, align, height);
            return;
        }
        const LaidOut* shown = &laidOutText(t, fontName, 0);
        double tw = shown->width, th = shown->height;
        if (tw > width) {
            shown = &laidOutText(t, fontName, width);
            tw = width;
        }
        double tx = align == Align::left    ? x
                    : align == Align::right ? x + width - tw
                                            : x + (width - tw) / 2;
        if (shown == &laidOutText(t, fontName, 0) && queued(*shown, t, tx, y + (height - th) / 2))
            return;
        cairo_move_to(cr, tx, y + (height - th) / 2);
        pango_cairo_show_layout(cr, shown->layout);
    }

    // The glyphs of the page's plain texts (printable ASCII, not cut, set as
    // a glyph for each character: the numbers, the works' letters, weights
    // and dates, the charts' counts, most labels), by font, each where
    // its layout sets it; drawn at the end of the page as one operation of
    // each font (pageGlyphs), where every text was one: what costs the PDF
    // surface is the count of its operations, and pango draws a layout at a
    // time. As each glyph is one character, the PDF's text reads the same.
    // By hand, as neither library sets the texts of several layouts in one
    // operation.
    std::vector<std::pair<PangoFont*, std::vector<cairo_glyph_t>>> pageGlyphs;
    bool queued(const LaidOut& shown, const std::string& t, double x, double y) {
        for (char c : t)
            if (c < ' ' || c > '~')
                return false;
        PangoLayoutLine* line = pango_layout_get_line_readonly(shown.layout, 0);
        if (line == nullptr || pango_layout_get_line_count(shown.layout) != 1)
            return false;
        // Two letters made one glyph ("fi"), or a character without one:
        // drawn as its layout.
        std::size_t glyphs = 0;
        for (GSList* r = line->runs; r != nullptr; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            for (int g = 0; g < run->glyphs->num_glyphs; ++g)
                if ((run->glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0)
                    return false;
            glyphs += static_cast<std::size_t>(run->glyphs->num_glyphs);
        }
        if (glyphs != t.size())
            return false;
        double baseline = y + pango_layout_get_baseline(shown.layout) / double{PANGO_SCALE};
        int at = 0; // along the line, in pango units, as pango's renderer counts
        for (GSList* r = line->runs; r != nullptr; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            PangoFont* f = run->item->analysis.font;
            auto to = std::find_if(pageGlyphs.begin(), pageGlyphs.end(),
                                   [&](const auto& p) { return p.first == f; });
            if (to == pageGlyphs.end()) {
                pageGlyphs.emplace_back(f, std::vector<cairo_glyph_t>());
                to = pageGlyphs.end() - 1;
            }
            for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
                const PangoGlyphInfo& gi = run->glyphs->glyphs[g];
                if (gi.glyph != PANGO_GLYPH_EMPTY)
                    to->second.push_back(
                        {gi.glyph, x + static_cast<double>(at + gi.geometry.x_offset) / PANGO_SCALE,
                         gi.geometry.y_offset != 0
                             ? baseline + static_cast<double>(gi.geometry.y_offset) / PANGO_SCALE
                             : baseline});
                at += gi.geometry.width;
            }
        }
        return true;
    }
    void drawPageGlyphs() {
        for (auto& [f, glyphs] : pageGlyphs) {
            cairo_set_scaled_font(cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(f)));
            cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        }
        pageGlyphs.clear();
    }

    // The same on a turned page (the titles set upwards): laid out in a
    // context of their own, turned as the page is for every title.
    void turnedText(double x, double y, double width, const std::string& t, const char* fontName,
                    Align align, double height) {
        if (cache.turned == nullptr)
            cache.turned = pango_cairo_create_context(cr);
        const LaidOut* shown = &laidOutIn(cache.turned, cache.turnedOut, t, fontName, 0);
        double tw = shown->width, th = shown->height;
        if (tw > width) {
            shown = &laidOutIn(cache.turned, cache.turnedOut, t, fontName, width);
            tw = width;
        }
        double tx = align == Align::left    ? x
                    : align == Align::right ? x + width - tw
                                            : x + (width - tw) / 2;
        cairo_move_to(cr, tx, y + (height - th) / 2);
        pango_cairo_show_layout(cr, shown->layout);
    }

    // The lines of a table, drawn together once its part on a page is
    // complete (tableLines): a stroke for each width and grey, where each
    // line was a stroke of its own, and the lines between the columns from
    // the head to the last row as one line each. They are drawn after the
    // texts and fills of the table, which they never touch; the lines
    // between the columns after those along the rows, as they were.
    struct Segment {
        double width, grey, at, from, to; // along x (at y) or along y (at x)
    };
    std::vector<Segment> rowLines, columnLines;
    void rowLine(double x1, double x2, double y, double width, double grey = 0) {
        if (draw)
            rowLines.push_back({width, grey, y, x1, x2});
    }
    void columnLine(double x, double y1, double y2, double width, double grey) {
        if (draw)
            columnLines.push_back({width, grey, x, y1, y2});
    }
    void strokeSegments(std::vector<Segment>& segments, bool vertical) {
        // Grouped by width and grey (lines of one kind never cross each
        // other); along the same x, a line that goes on where the last one
        // ended is one line.
        std::stable_sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
            return std::tie(a.width, a.grey, a.at, a.from) < std::tie(b.width, b.grey, b.at, b.from);
        });
        for (std::size_t i = 0; i < segments.size();) {
            const Segment& first = segments[i];
            cairo_set_source_rgb(cr, first.grey, first.grey, first.grey);
            cairo_set_line_width(cr, first.width);
            for (; i < segments.size() && segments[i].width == first.width &&
                   segments[i].grey == first.grey;) {
                Segment run = segments[i++];
                while (vertical && i < segments.size() && segments[i].width == run.width &&
                       segments[i].grey == run.grey && segments[i].at == run.at &&
                       segments[i].from == run.to)
                    run.to = segments[i++].to;
                if (vertical) {
                    cairo_move_to(cr, run.at, run.from);
                    cairo_line_to(cr, run.at, run.to);
                } else {
                    cairo_move_to(cr, run.from, run.at);
                    cairo_line_to(cr, run.to, run.at);
                }
            }
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        segments.clear();
    }
    void tableLines() {
        if (!draw)
            return;
        strokeSegments(rowLines, false);
        strokeSegments(columnLines, true);
    }

    // The cells of a row: its marked cells filled in one go, then its texts.
    struct CellText {
        double x, width;
        std::string text;
        bool marked;
    };
    std::vector<CellText> rowCells;
    void rowCellsDrawn() {
        if (!draw || rowCells.empty()) {
            rowCells.clear();
            return;
        }
        bool any = false;
        for (const CellText& c : rowCells)
            if (c.marked) {
                cairo_rectangle(cr, c.x + 0.5, cursor + 0.5, c.width - 1, rowHeight - 1);
                any = true;
            }
        if (any) {
            cairo_set_source_rgb(cr, markGrey, markGrey, markGrey);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
        }
        for (const CellText& c : rowCells)
            text(c.x, cursor, c.width - cellPad, c.text, c.marked ? boldFont : bodyFont,
                 Align::right);
        rowCells.clear();
    }

    void fillBox(double x, double y, double w, double h, double grey) {
        if (!draw)
            return;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }

    void line(double x1, double y1, double x2, double y2, double width, double grey = 0) {
        if (!draw)
            return;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_set_line_width(cr, width);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }

    double bottom() const { return pageHeight - margin; }

    void newPage() {
        if (pages > 0)
            endPage();
        ++pages;
        cursor = margin;
    }

    void endPage() {
        if (pageEnded == pages)
            return;
        pageEnded = pages;
        tableLines();
        double fy = pageHeight - margin + 4;
        double width = pageWidth - 2 * margin;
        line(margin, fy, pageWidth - margin, fy, 0.5, 0.4);
        std::string place = "Cijferlijst " + namePart(sheet.subject) + " " + namePart(sheet.classCode);
        text(margin, fy + 2, width / 3, place, smallFont);
        text(margin + width / 3, fy + 2, width / 3,
             "Pagina " + std::to_string(pages) + " van " + std::to_string(totalPages), smallFont,
             Align::centre);
        text(margin + 2 * width / 3, fy + 2, width / 3, "Afgedrukt op " + options.printDate,
             smallFont, Align::right);
        if (draw) {
            drawPageGlyphs();
            cairo_show_page(cr);
        }
    }

    // The head of the report on the first page; a line naming the class on
    // the pages after it.
    void pageTitle(bool first) {
        double width = pageWidth - 2 * margin;
        std::string subject = namePart(sheet.subject), classCode = namePart(sheet.classCode);
        if (!first) {
            text(margin, cursor, width,
                 "Cijferlijst " + subject + " " + classCode + " (vervolg)", subheadFont);
            cursor += rowHeight + 6;
            return;
        }
        text(margin, cursor, width, "Cijferlijst " + subject + " " + classCode, headFont, Align::left,
             18);
        cursor += 22;
        static const char* const tags[3] = {"School", "Schooljaar", "Docent"};
        std::string head;
        for (int i = 0; i < 3; ++i) {
            if (sheet.headerTexts[i].empty())
                continue;
            if (!head.empty())
                head += "     ";
            head += std::string(tags[i]) + ": " + sheet.headerTexts[i];
        }
        if (!head.empty()) {
            text(margin, cursor, width, head, subheadFont, Align::left, 13);
            cursor += 13;
        }
        text(margin, cursor, width, "Vak: " + subjectName(subject) + "     Klas: " + classCode,
             subheadFont,
             Align::left, 13);
        cursor += 13 + 8;
    }

    // The x of each column of a block: label, name, its works, and with the
    // last block the two averages.
    std::vector<double> columns(const Block& b, bool last) const {
        std::vector<double> x = {margin, margin + labelWidth};
        double at = margin + labelWidth + nameWidth;
        for (std::size_t k = 0; k < b.count; ++k) {
            x.push_back(at);
            at += workWidth;
        }
        if (last) {
            x.push_back(at);
            at += averageWidth;
            x.push_back(at);
            at += wholeWidth;
        }
        x.push_back(at);
        return x;
    }

    double headHeight() const { return 3 * rowHeight + titleHeight; }

    void tableHead(const Block& b, bool last) {
        std::vector<double> x = columns(b, last);
        double right = x.back();
        double top = cursor;
        text(x[0] + cellPad, cursor, labelWidth - 2 * cellPad, "Nr", boldFont);
        text(x[1] + cellPad, cursor, nameWidth - 2 * cellPad, "Naam", boldFont);
        double titleTop = cursor + rowHeight, weightTop = titleTop + titleHeight,
               dateTop = weightTop + rowHeight;
        text(x[1] + cellPad, titleTop, nameWidth - 2 * cellPad, "Toets", bodyFont, Align::left,
             titleHeight);
        text(x[1] + cellPad, weightTop, nameWidth - 2 * cellPad, "Weging", bodyFont);
        text(x[1] + cellPad, dateTop, nameWidth - 2 * cellPad, "Datum", bodyFont);
        for (std::size_t k = 0; k < b.count; ++k) {
            const SheetWork& w = sheet.works[b.first + k];
            double cx = x[2 + k];
            text(cx, cursor, workWidth, sheetWorkLetter(b.first + k), boldFont, Align::centre);
            // The title upwards in its column, cut to the row's height.
            if (draw && !w.title.empty()) {
                cairo_save(cr);
                cairo_translate(cr, cx + (workWidth - rowHeight) / 2, titleTop + titleHeight - 2);
                cairo_rotate(cr, -M_PI / 2);
                turned = true;
                text(0, 0, titleHeight - 4, w.title, smallFont);
                turned = false;
                cairo_restore(cr);
            }
            text(cx, weightTop, workWidth - cellPad, std::to_string(w.weight), bodyFont,
                 Align::right);
            std::string day = readerDayMonth(w.dateText);
            text(cx, dateTop, workWidth - cellPad, day, bodyFont, Align::right);
        }
        if (last) {
            std::size_t a = 2 + b.count;
            text(x[a], cursor, averageWidth - cellPad, "Gem.", boldFont, Align::right);
            text(x[a + 1], cursor, wholeWidth - cellPad, "Afr.", boldFont, Align::right);
        }
        cursor += headHeight();
        rowLine(margin, right, top, 0.8);
        rowLine(margin, right, cursor, 0.8);
        for (double cx : x)
            columnLine(cx, top, cursor, 0.4, 0.5);
    }

    // A cell of a number: right-aligned, marked when below 5,5; drawn with
    // the rest of its row (rowCellsDrawn).
    void numberCell(double x, double width, const std::string& t, bool marked) {
        if (draw && !t.empty())
            rowCells.push_back({x, width, t, marked});
        else if (draw && marked)
            rowCells.push_back({x, width, "", true});
    }

    void studentRow(const SheetStudent& st, const Block& b, bool last) {
        std::vector<double> x = columns(b, last);
        text(x[0] + cellPad, cursor, labelWidth - 2 * cellPad, st.label, bodyFont);
        text(x[1] + cellPad, cursor, nameWidth - 2 * cellPad, st.name, bodyFont);
        for (std::size_t k = 0; k < b.count; ++k) {
            const SheetGrade& g = st.grades[b.first + k];
            if (g.kind == SheetGrade::Kind::grade)
                numberCell(x[2 + k], workWidth, dutchTenths(g.tenths), isBelowPass(g.tenths));
            else if (g.kind == SheetGrade::Kind::open)
                numberCell(x[2 + k], workWidth, "?", false);
        }
        if (last) {
            std::size_t a = 2 + b.count;
            if (!st.averaged) {
                numberCell(x[a], averageWidth, "x", false);
                numberCell(x[a + 1], wholeWidth, "x", false);
            } else if (st.average.hundredths >= 0) {
                numberCell(x[a], averageWidth, dutchHundredths(st.average.hundredths),
                           averageBelowPass(st.average.hundredths));
                numberCell(x[a + 1], wholeWidth, std::to_string(st.average.whole),
                           wholeBelowPass(st.average.whole));
            }
        }
        rowCellsDrawn();
        cursor += rowHeight;
        rowLine(margin, x.back(), cursor, 0.3, 0.6);
        for (double cx : x)
            columnLine(cx, cursor - rowHeight, cursor, 0.4, 0.5);
    }

    void footRow(int which, const Block& b, bool last) {
        static const char* const names[footRows] = {"Klasgemiddelde", "Laagste", "Hoogste",
                                                    "Onder 5,5"};
        std::vector<double> x = columns(b, last);
        text(x[1] + cellPad, cursor, nameWidth - 2 * cellPad, names[which], boldFont);
        for (std::size_t k = 0; k < b.count; ++k) {
            const SheetWork& w = sheet.works[b.first + k];
            switch (which) {
            case 0:
                numberCell(x[2 + k], workWidth, dutchHundredths(w.classAverage),
                           averageBelowPass(w.classAverage));
                break;
            case 1:
                if (w.graded > 0)
                    numberCell(x[2 + k], workWidth, dutchTenths(w.lowest), isBelowPass(w.lowest));
                break;
            case 2:
                if (w.graded > 0)
                    numberCell(x[2 + k], workWidth, dutchTenths(w.highest), isBelowPass(w.highest));
                break;
            default:
                numberCell(x[2 + k], workWidth, std::to_string(w.below), false);
            }
        }
        if (last && which == 0) {
            int all = studentsAverage(sheet);
            numberCell(x[2 + b.count], averageWidth, dutchHundredths(all), averageBelowPass(all));
        }
        rowCellsDrawn();
        cursor += rowHeight;
        rowLine(margin, x.back(), cursor, which == footRows - 1 ? 0.8 : 0.3, which == footRows - 1 ? 0 : 0.6);
        for (double cx : x)
            columnLine(cx, cursor - rowHeight, cursor, 0.4, 0.5);
    }

    // Room for `height` more on this page, else a new page with the class
    // named at its top.
    bool roomFor(double height) const { return cursor + height <= bottom() - footHeight; }
    void pageBreak() {
        newPage();
        pageTitle(false);
    }

    void table(const Block& b, bool last) {
        if (!roomFor(headHeight() + rowHeight))
            pageBreak();
        tableHead(b, last);
        std::size_t onPage = 0;
        for (std::size_t s = 0; s < sheet.students.size(); ++s) {
            // The last student comes with the foot, where the page has
            // other students already.
            bool lastRow = s + 1 == sheet.students.size();
            if (!roomFor(rowHeight) ||
                (lastRow && onPage > 1 && !roomFor(rowHeight * (1 + footRows)))) {
                pageBreak();
                tableHead(b, last);
                onPage = 0;
            }
            studentRow(sheet.students[s], b, last);
            ++onPage;
        }
        if (!roomFor(rowHeight * footRows)) {
            pageBreak();
            tableHead(b, last);
        }
        for (int f = 0; f < footRows; ++f)
            footRow(f, b, last);
        tableLines();
        cursor += 10;
    }

    void classFigures() {
        double width = pageWidth - 2 * margin;
        if (!roomFor(3 * rowHeight))
            pageBreak();
        std::size_t count = 0;
        int all = studentsAverage(sheet, &count);
        std::string figures =
            all >= 0 ? "Klasgemiddelde over alle leerlingen (" + std::to_string(count) + "): " +
                           dutchHundredths(all)
                     : "Klasgemiddelde over alle leerlingen: geen";
        text(margin, cursor, width, figures, boldFont);
        cursor += rowHeight;
        std::string note = "Grijs en vet: onder 5,5.";
        if (std::any_of(sheet.students.begin(), sheet.students.end(),
                        [](const SheetStudent& s) { return !s.averaged; }))
            note += "   x: geen gemiddelde.";
        note += "   ?: nog geen cijfer.";
        text(margin, cursor, width, note, bodyFont);
        cursor += rowHeight + 6;
    }

    void legend() {
        if (sheet.works.empty())
            return;
        if (!roomFor(2 * rowHeight))
            pageBreak();
        text(margin, cursor, 200, "Toetsen", boldFont);
        cursor += rowHeight;
        for (std::size_t k = 0; k < sheet.works.size(); ++k) {
            if (!roomFor(rowHeight))
                pageBreak();
            const SheetWork& w = sheet.works[k];
            text(margin, cursor, 16, sheetWorkLetter(k), boldFont);
            text(margin + 16, cursor, 130, w.title, bodyFont);
            text(margin + 150, cursor, 60, "weging " + std::to_string(w.weight), bodyFont);
            text(margin + 215, cursor, 80, readerDate(w.dateText), bodyFont);
            cursor += rowHeight;
        }
        cursor += 8;
    }

    // A chart per work: a bar for each whole grade 1-10, the bars below 5,5
    // filled dark, the others light, with the count above each bar and the
    // grade below it. The charts fill the page they start on: where their
    // rows do not all fit there in full size, they are made narrower (more
    // to a row, down to minChartWidth of the width) and lower (down to
    // minChartHeight of the height) to fit, rather than leave a strip for a
    // page of its own; what does not fit even so goes on, in full size, on
    // the next page.
    struct ChartLayout {
        double width = chartWidth, height = chartHeight;
        std::size_t perRow = 1;
    };
    ChartLayout chartLayout(double room) const {
        constexpr double minChartWidth = 0.7, minChartHeight = 0.6;
        double pageRoom = pageWidth - 2 * margin;
        ChartLayout full;
        for (double sw : {1.0, 0.85, minChartWidth}) {
            ChartLayout l;
            l.width = chartWidth * sw;
            l.perRow = static_cast<std::size_t>(
                std::max(1.0, std::floor((pageRoom + chartGap) / (l.width + chartGap))));
            if (sw == 1.0)
                full = l;
            std::size_t rows = (sheet.works.size() + l.perRow - 1) / l.perRow;
            double fits = room / static_cast<double>(rows) - chartGap;
            if (fits >= chartHeight * minChartHeight) {
                l.height = std::min(chartHeight, fits);
                return l;
            }
        }
        return full;
    }

    void charts() {
        if (sheet.works.empty())
            return;
        constexpr double captionHeight = rowHeight + 2;
        auto room = [&] { return bottom() - footHeight - cursor - captionHeight; };
        ChartLayout l = chartLayout(room());
        if (l.height == chartHeight && room() < chartHeight) {
            // Not one row fits here: the charts start on a new page, where
            // they may fill it as well.
            pageBreak();
            l = chartLayout(room());
        }
        text(margin, cursor, 300, "Verdeling van de cijfers per toets", boldFont);
        cursor += captionHeight;
        for (std::size_t k = 0; k < sheet.works.size(); ++k) {
            std::size_t column = k % l.perRow;
            if (column == 0 && k > 0)
                cursor += l.height + chartGap;
            if (column == 0 && !roomFor(l.height))
                pageBreak();
            chart(margin + static_cast<double>(column) * (l.width + chartGap), cursor, k, l.width,
                  l.height);
        }
        cursor += l.height + chartGap;
    }

    void chart(double x, double top, std::size_t k, double width, double height) {
        const SheetWork& w = sheet.works[k];
        GradeCounts counts = workGradeCounts(sheet, k);
        std::size_t most = *std::max_element(counts.begin(), counts.end());
        std::string caption = sheetWorkLetter(k) + "  " + w.title;
        text(x, top, width, caption, smallFont, Align::left, 9);
        double barTop = top + 18, barBottom = top + height - 10;
        double slot = width / 10;
        line(x, barBottom, x + width, barBottom, 0.5);
        for (std::size_t g = 0; g < 10; ++g) {
            double bx = x + static_cast<double>(g) * slot;
            if (counts[g] > 0 && most > 0) {
                double h = (barBottom - barTop) * static_cast<double>(counts[g]) /
                           static_cast<double>(most);
                bool below = g + 1 <= 5;
                fillBox(bx + 1.5, barBottom - h, slot - 3, h, below ? 0.25 : 0.7);
                label(bx + slot / 2, barBottom - h - 8, std::to_string(counts[g]), smallFont, 8);
            }
            label(bx + slot / 2, barBottom + 1, std::to_string(g + 1), smallFont, 8);
        }
    }

    const ClassSheet& sheet;
    const ReportOptions& options;
    cairo_t* cr;
    bool draw;
    TextCache& cache;
    bool turned = false; // drawing on the page turned for a title
    std::vector<std::pair<const char*, PangoFontDescription*>> fonts;
    std::vector<Block> blocks;
    double labelWidth = 0, nameWidth = 0, workWidth = 0, averageWidth = 0, wholeWidth = 0;
    double cursor = 0;
    int pageEnded = 0;
};

} // namespace

std::string reportPdf(const ClassSheet& sheet, const ReportOptions& options, std::string& pdf) {
    double width = options.paper == Paper::letter ? 612 : 595.276;
    double height = options.paper == Paper::letter ? 792 : 841.89;

    // Where fontconfig finds no font at all (its configuration names no
    // folder of fonts that is there), pango would still lay the text out, as
    // boxes, and the PDF would hold none: told before pango starts. Only the
    // configuration is read, into one of its own that is let go at once, not
    // the fonts: pango starts fontconfig in threads of its own, and a second
    // start beside it makes fontconfig's end in a leak-checked build abort
    // more often.
    bool none = true;
    if (FcConfig* config = FcConfigCreate()) {
        if (FcConfigParseAndLoad(config, nullptr, FcTrue)) {
            FcStrList* dirs = FcConfigGetFontDirs(config);
            struct stat st;
            for (FcChar8* d; none && dirs != nullptr && (d = FcStrListNext(dirs)) != nullptr;)
                none = ::stat(reinterpret_cast<const char*>(d), &st) != 0 || !S_ISDIR(st.st_mode);
            FcStrListDone(dirs);
        }
        FcConfigDestroy(config);
    }
    if (none)
        return _("no font is found for its text: fontconfig finds none (install one, such as "
                 "fonts-dejavu-core)");

    // The count of the pages, from a layout that draws nothing.
    int pages = 0;
    auto texts = std::make_unique<TextCache>();
    {
        // A PDF surface of its own, so that the text is measured as it is
        // drawn; its bytes go nowhere.
        cairo_surface_t* scratch = cairo_pdf_surface_create_for_stream(
            [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; },
            nullptr, width, height);
        cairo_t* cr = cairo_create(scratch);
        Report count(sheet, options, cr, false, *texts);
        count.measure(width, height);
        count.run();
        pages = count.pages;
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
    }

    cairo_surface_t* surface = pdfDocument(
        pdf, width, height,
        "Cijferlijst " + namePart(sheet.subject) + " " + namePart(sheet.classCode));
    cairo_t* cr = cairo_create(surface);
    {
        Report report(sheet, options, cr, true, *texts);
        report.totalPages = pages;
        report.measure(width, height);
        if (report.landscape)
            cairo_pdf_surface_set_size(surface, report.pageWidth, report.pageHeight);
        report.run();
    }
    texts.reset(); // the layouts hold fonts, which go with the font map
    return finishPdfDocument(cr, surface);
}
