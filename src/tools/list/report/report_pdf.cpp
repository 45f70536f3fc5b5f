#include "tools/list/report/report_pdf.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <vector>

#include "i18n/messages.h"
#include "tools/list/class/subject_names.h"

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

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The pages of the report, laid out as they are drawn. The layout runs
// twice: once to count the pages (nothing is drawn), once to draw them with
// "Pagina n van m" in the foot.
class Report {
  public:
    Report(const ClassSheet& s, const ReportOptions& o, cairo_t* context, bool drawing)
        : sheet(s), options(o), cr(context), draw(drawing) {
        layout = pango_cairo_create_layout(cr);
    }
    ~Report() {
        g_object_unref(layout);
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

    void setText(const std::string& text, const char* fontName, double width) {
        pango_layout_set_font_description(layout, font(fontName));
        pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
        pango_layout_set_ellipsize(layout, width > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    }

    double textWidth(const std::string& text, const char* fontName) {
        setText(text, fontName, 0);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        return static_cast<double>(w) / PANGO_SCALE;
    }

    // A short text centred on x, in a row of `height` from y, never cut: the
    // grades and counts of a chart, wider than their slot in a narrow chart.
    void label(double x, double y, const std::string& t, const char* fontName, double height) {
        if (!draw || t.empty())
            return;
        setText(t, fontName, 0);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        double tw = static_cast<double>(w) / PANGO_SCALE, th = static_cast<double>(h) / PANGO_SCALE;
        cairo_move_to(cr, x - tw / 2, y + (height - th) / 2);
        pango_cairo_show_layout(cr, layout);
    }

    // Text in a box of the given width at (x, y), the top of a row of
    // rowHeight, centred on the row's height; cut with "…" when too wide.
    void text(double x, double y, double width, const std::string& t, const char* fontName,
              Align align = Align::left, double height = rowHeight) {
        if (!draw || t.empty())
            return;
        setText(t, fontName, 0);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        double tw = static_cast<double>(w) / PANGO_SCALE, th = static_cast<double>(h) / PANGO_SCALE;
        if (tw > width) {
            setText(t, fontName, width);
            tw = width;
        }
        double tx = align == Align::left    ? x
                    : align == Align::right ? x + width - tw
                                            : x + (width - tw) / 2;
        cairo_move_to(cr, tx, y + (height - th) / 2);
        pango_cairo_show_layout(cr, layout);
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
        if (draw)
            cairo_show_page(cr);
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
                pango_cairo_update_layout(cr, layout);
                text(0, 0, titleHeight - 4, w.title, smallFont);
                cairo_restore(cr);
                pango_cairo_update_layout(cr, layout);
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
        line(margin, top, right, top, 0.8);
        line(margin, cursor, right, cursor, 0.8);
        for (double cx : x)
            line(cx, top, cx, cursor, 0.4, 0.5);
    }

    // A cell of a number: right-aligned, marked when below 5,5.
    void numberCell(double x, double width, const std::string& t, bool marked) {
        if (marked)
            fillBox(x + 0.5, cursor + 0.5, width - 1, rowHeight - 1, markGrey);
        text(x, cursor, width - cellPad, t, marked ? boldFont : bodyFont, Align::right);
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
        cursor += rowHeight;
        line(margin, cursor, x.back(), cursor, 0.3, 0.6);
        for (double cx : x)
            line(cx, cursor - rowHeight, cx, cursor, 0.4, 0.5);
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
        cursor += rowHeight;
        line(margin, cursor, x.back(), cursor, which == footRows - 1 ? 0.8 : 0.3, which == footRows - 1 ? 0 : 0.6);
        for (double cx : x)
            line(cx, cursor - rowHeight, cx, cursor, 0.4, 0.5);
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
    PangoLayout* layout = nullptr;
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
    {
        // A PDF surface of its own, so that the text is measured as it is
        // drawn; its bytes go nowhere.
        cairo_surface_t* scratch = cairo_pdf_surface_create_for_stream(
            [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; },
            nullptr, width, height);
        cairo_t* cr = cairo_create(scratch);
        Report count(sheet, options, cr, false);
        count.measure(width, height);
        count.run();
        pages = count.pages;
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
    }

    pdf.clear();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &pdf, width, height);
    std::string title = "Cijferlijst " + namePart(sheet.subject) + " " + namePart(sheet.classCode);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kwanto-list");
    cairo_t* cr = cairo_create(surface);
    {
        Report report(sheet, options, cr, true);
        report.totalPages = pages;
        report.measure(width, height);
        if (report.landscape)
            cairo_pdf_surface_set_size(surface, report.pageWidth, report.pageHeight);
        report.run();
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The font map goes with the report: the command makes one. The
    // libraries' own caches (fontconfig's configuration, cairo's and pango's
    // font caches) stay until the process ends, in every build: their resets
    // are for leak checks only and abort where a font is still alive in a
    // cache, so the tests' leak check is told to pass over them instead.
    pango_cairo_font_map_set_default(nullptr);
    if (status != CAIRO_STATUS_SUCCESS)
        return cairo_status_to_string(status);
    return "";
}
