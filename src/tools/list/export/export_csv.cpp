/*
 * Turns class data into CSV text in memory. Both text builders push their fields through one
 * Writer, which appends to a single string and keeps no count of columns, so the code for each row
 * has to place its own separators. The full table takes its separator, decimal mark and date order
 * from the style. The results table has fixed ones, and its rows come from a separate selection
 * step that drops students without an average.
 */
#include "tools/list/export/export_csv.h"

#include <cstdio>
#include <vector>

#include "tools/list/class/export_sheet.h"

namespace {

struct Writer {
    char separator;
    char mark;
    std::string out;

    // A field quoted where RFC 4180 needs it (tools/list/class/export_sheet.h).
    void text(std::string_view value) { out += csvField(value, separator); }
    // A number or other text that needs no quotes.
    void raw(std::string_view value) { out += value; }
    void next() { out += separator; }
    void endRow() { out += "\r\n"; }
};

std::string dateField(const SheetWork& w, CsvStyle style) {
    // A year of 0 means there is no date to format, so the work's own text goes out as it stands.
    if (w.date.year == 0)
        return w.dateText;
    char buffer[16];
    if (style == CsvStyle::rfc4180)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", w.date.year, w.date.month,
                      w.date.day);
    else
        std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", w.date.day, w.date.month,
                      w.date.year);
    return buffer;
}

} // namespace

std::string csvText(const ClassSheet& sheet, CsvStyle style) {
    Writer w{style == CsvStyle::rfc4180 ? ',' : ';', style == CsvStyle::rfc4180 ? '.' : ',', {}};
    // The byte order mark counts only as the first bytes of the output, so it is set before any
    // field is appended.
    if (style == CsvStyle::dutch)
        w.out = "\xEF\xBB\xBF";
    const std::size_t works = sheet.works.size();
    // The rows above the table: the tag, two empty columns, then a column per
    // work, as the list file itself lays them out.
    auto headRow = [&](std::string_view tag, auto&& field) {
        w.text(tag);
        w.next();
        w.next();
        for (std::size_t k = 0; k < works; ++k) {
            w.next();
            field(sheet.works[k]);
        }
        // Two empty fields under average and whole keep this row as wide as the others: with 3
        // works, 2 + 3 + 2 = 7 separators make 8 fields.
        w.next();
        w.next();
        w.endRow();
    };
    headRow(exportSheet::titleHead, [&](const SheetWork& k) { w.text(k.title); });
    headRow(exportSheet::weightHead, [&](const SheetWork& k) { w.raw(std::to_string(k.weight)); });
    headRow(exportSheet::dateHead, [&](const SheetWork& k) { w.text(dateField(k, style)); });

    w.text(exportSheet::numberHead);
    w.next();
    w.text(exportSheet::nameHead);
    w.next();
    w.text(exportSheet::extraHead);
    for (std::size_t k = 0; k < works; ++k) {
        w.next();
        w.text(sheetWorkLetter(k));
    }
    w.next();
    w.text(exportSheet::averageHead);
    w.next();
    w.text(exportSheet::wholeHead);
    w.endRow();

    for (const SheetStudent& s : sheet.students) {
        w.text(s.label);
        w.next();
        w.text(s.name);
        w.next();
        w.text(s.extra);
        // The separator goes out before the kind is looked at, so a missing grade still takes up
        // its column. The columns line up only if a student has one grade entry per work.
        for (const SheetGrade& g : s.grades) {
            w.next();
            if (g.kind == SheetGrade::Kind::grade)
                w.raw(tenthsText(g.tenths, w.mark));
            else if (g.kind == SheetGrade::Kind::open)
                w.raw("?");
        }
        w.next();
        if (s.averaged)
            w.raw(hundredthsText(s.average.hundredths, w.mark));
        w.next();
        // A negative whole grade stands for none, and its field stays empty.
        if (s.averaged && s.average.whole >= 0)
            w.raw(std::to_string(s.average.whole));
        w.endRow();
    }

    w.text(exportSheet::classAverageHead);
    w.next();
    w.next();
    for (const SheetWork& k : sheet.works) {
        w.next();
        w.raw(hundredthsText(k.classAverage, w.mark));
    }
    w.next();
    w.next();
    w.endRow();
    return w.out;
}

std::vector<ResultsRow> resultsRows(const ClassSheet& sheet, std::size_t work,
                                    std::vector<std::string>& leftOut) {
    std::vector<ResultsRow> rows;
    for (const SheetStudent& s : sheet.students) {
        // The flag decides, not the label. Names are added to leftOut, which is not cleared first.
        if (!s.averaged) {
            leftOut.push_back(s.name);
            continue;
        }
        // A work index past the student's grades gives a default SheetGrade instead of a read out
        // of range.
        rows.push_back({s.label, s.name, work < s.grades.size() ? s.grades[work] : SheetGrade{}});
    }
    return rows;
}

std::string resultsCsvText(const std::vector<ResultsRow>& rows) {
    Writer w{';', ',', "\xEF\xBB\xBF"};
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0)
            w.next();
        w.text(resultsHeads[k]);
    }
    w.endRow();
    for (const ResultsRow& r : rows) {
        w.text(r.number);
        w.next();
        w.text(r.name);
        w.next();
        if (r.grade.kind == SheetGrade::Kind::grade)
            w.raw(tenthsText(r.grade.tenths, ','));
        w.endRow();
    }
    return w.out;
}
