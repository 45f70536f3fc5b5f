#include "printing/report.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "editing/average.h"
#include "files/devices/devices.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"
#include "printing/printer_check.h"
#include "printing/printer_settings.h"

namespace {

// Layout of the report being written, computed at its start.
std::uint8_t labelWidth;
std::uint8_t nameWidth;
std::uint8_t ruleLength;
std::uint8_t pageLineCount; // report lines started since the start or the last page break
int linesPerPage;           // 0 or less: no page breaks

constexpr char formFeed = 12;

std::uint8_t trimmedLength(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return static_cast<std::uint8_t>(n);
}

// Characters from..from+count-1 of a text (counted from 1), as far as it has
// them.
std::string_view part(std::string_view text, std::size_t from, std::size_t count) {
    if (from > text.size())
        return {};
    return text.substr(from - 1, count);
}

void writeLineEnd() {
    writeOut(printerSettings.lineEnd);
}

// Every report line starts here: the page break when the page is full, then
// the left margin and the text (its first 50 characters).
void startReportLine(const FixedString<50>& text) {
    ++pageLineCount;
    if (pageLineCount == linesPerPage) {
        writeLineEnd();
        writeOutChar('*');
        for (std::uint8_t i = 0; i < printerSettings.topMargin; ++i)
            writeLineEnd();
        pageLineCount = 0;
    }
    writeOut(fill(printerSettings.leftMargin, ' '));
    writeOut(text);
}

void writeReportLine(const FixedString<50>& text) {
    startReportLine(text);
    writeLineEnd();
}

void writeRule(std::uint8_t count) {
    startReportLine({});
    for (std::uint8_t i = 0; i < count; ++i)
        writeOutChar('=');
    writeLineEnd();
}

void computeLayout() {
    labelWidth = 0;
    nameWidth = 0;
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        std::uint8_t l = trimmedLength(student(s).label);
        std::uint8_t n = trimmedLength(student(s).name);
        if (l > labelWidth)
            labelWidth = l;
        if (n > nameWidth)
            nameWidth = n;
    }
    ruleLength = static_cast<std::uint8_t>(nameWidth + labelWidth + 18 + 6 * workCount());
    pageLineCount = 0;
    linesPerPage =
        printerSettings.pageLength - printerSettings.topMargin - printerSettings.bottomMargin;
}

// A text of the list, characters from..from+count-1 (counted from 0), to the
// report: in a UTF-8 report with the letters of its file. (writeText is the
// screen's.)
template <std::size_t N>
void writeListPart(const FixedString<N>& text, const SourceText<N>& source, std::size_t from = 0,
                   std::size_t count = N) {
    writeListText(text, sourceView(source), from, count);
}

void writeHeader() {
    // The printer's initialisation is bytes for the printer, not text: it is
    // never converted.
    startReportLine({});
    writeOutBytes(FixedString<50>(printerSettings.initString));
    writeLineEnd();
    for (std::uint8_t i = 1; i <= 3; ++i) {
        startReportLine(join({headerTag(i), "  :  "}));
        writeListPart(headerText(i), headerSource(i));
        writeLineEnd();
    }
    writeReportLine(join({"KLAS    :  ", gradeList.classCode}));
    writeReportLine(join({"VAK     :  ", gradeList.subject}));
    writeReportLine(join({"DATUM   :  ", todayText()}));
}

void writeColumnHeadings() {
    const auto tp = static_cast<std::uint8_t>(nameWidth + labelWidth);
    std::uint32_t weightSum = 0;

    startReportLine(join({"WERKCODE:", fill(static_cast<std::uint8_t>(tp + 3), ' ')}));
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        writeOutChar(workLetter(w));
        writeOut("    ");
    }
    writeOut("GEM AFR");
    writeLineEnd();

    startReportLine(join({"WEGING  :", fill(static_cast<std::uint8_t>(tp + 1), ' ')}));
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        writeOut(gradeText(work(w).weight));
        writeOut("  ");
        weightSum += work(w).weight;
    }
    writeOut("   ");
    writeOutNumber(weightSum);
    writeLineEnd();

    startReportLine(join({"DATUM   :", fill(static_cast<std::uint8_t>(tp + 2), ' ')}));
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        writeOut(part(work(w).date, 1, 2)); // day
        writeOut(part(work(w).date, 4, 2)); // month
        writeOutChar(' ');
    }
    writeLineEnd();
}

void writeStudentRow(std::uint8_t s) {
    currentStudent() = s;
    const StudentRecord& st = student(s);
    startReportLine({});
    writeListPart(st.label, st.labelSource, 0, labelWidth + 1u);
    writeListPart(st.name, st.nameSource, 0, nameWidth + 1u);
    writeListPart(st.extra, st.extraSource);
    writeOutChar(' ');
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        currentWork() = w;
        writeOutChar(' ');
        writeOut(gradeText(grade(s, w)));
        writeOutChar(' ');
    }
    if (st.label.at(1) != 'x') {
        writeOut(weightedAverage(ListKind::students, 2));
        writeOutChar(' ');
        writeOut(weightedAverage(ListKind::students, 0));
    } else {
        writeOut(" xxx   x");
    }
    writeLineEnd();
}

void writeClassLine() {
    startReportLine(
        join({"GEM KLAS :", fill(static_cast<std::uint8_t>(nameWidth + labelWidth), ' ')}));
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        currentWork() = w;
        writeOut(weightedAverage(ListKind::works, 2));
    }
    writeLineEnd();
}

void writeLegend() {
    writeReportLine("Verklaring Werkcodes :");
    writeReportLine("Code: Omschr:             Datum:   Weging:");
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        const WorkRecord& wk = work(w);
        startReportLine(join({"  ", charText(workLetter(w)).substr(0, 1), "   "}));
        writeListPart(wk.title, wk.titleSource);
        writeOutChar(' ');
        writeListPart(wk.date, wk.dateSource);
        writeOut(join({"   ", gradeText(wk.weight), printerSettings.lineEnd}));
    }
}

// The report's end failed to reach its place (a full disk, a print command
// that failed): the teacher is told, then the menu comes back.
void reportCloseFailure(std::uint8_t error) {
    ui.errorCode = error;
    ask(join({"Printen mislukt, fout nr. ", gradeText(error)}));
}

} // namespace

void printGradeList() {
    readPrinterSettings();
    if (!confirmPrinterOutput())
        return;
    if (!waitForPrinter() || !openPrinterOutput())
        return;

    // The PDF maker takes the list itself, as its file holds it, and makes
    // the report of today's paper from it (kwanto-list report).
    if (deviceOutputIsPdf()) {
        setOutputCharset(Charset::cp437);
        writeGradeListText(todayText());
        currentWork() = 1;
        currentStudent() = 1;
        ui.lastKey = ' ';
        ui.errorCode = closeTextWrite();
        if (ui.errorCode != 0)
            reportCloseFailure(ui.errorCode);
        return;
    }

    computeLayout();
    writeHeader();
    writeRule(ruleLength);
    writeColumnHeadings();
    writeRule(ruleLength);
    for (std::uint8_t s = 1; s <= studentCount(); ++s)
        writeStudentRow(s);
    writeRule(ruleLength);
    writeClassLine();
    writeRule(ruleLength < 50 ? 50 : ruleLength);
    writeLegend();
    writeRule(50);

    currentWork() = 1;
    currentStudent() = 1;
    const char ff[] = {formFeed};
    startReportLine(join({"KWANTO 1.0  ", todayText(), printerSettings.lineEnd,
                          std::string_view(ff, 1), printerSettings.lineEnd}));
    ui.lastKey = ' ';
    ui.errorCode = closeTextWrite();
    if (ui.errorCode != 0)
        reportCloseFailure(ui.errorCode);
}
