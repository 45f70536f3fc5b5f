#include "gradelist/sdf_file.h"

#include "files/text_reading.h"
#include "files/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/text.h"

namespace {

bool endedLine = false;

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The text after the first ':' of a field, or the whole field without one.
std::string_view afterColon(std::string_view field) {
    std::size_t colon = field.find(':');
    return colon == std::string_view::npos ? field : field.substr(colon + 1);
}

template <std::size_t N> FixedString<N> paddedWith(std::string_view text, char c) {
    FixedString<N> t(text);
    while (t.size() < N)
        t.append(c);
    return t;
}

// SCHOOL, CURSUS, DOCENT: the value after the colon, without the blanks and
// punctuation in front of it; the field's last character always stays.
void storeHeaderText(std::uint8_t tag, std::string_view field) {
    std::string_view value = afterColon(field);
    while (value.size() > 1 && static_cast<unsigned char>(value[0]) < '0')
        value.remove_prefix(1);
    headerText(tag) = value;
}

// A WERK, WEGING or DATUM line after its tag field. Columns beyond the works
// table are read and ignored. Returns the field that the header rules go on
// with: the second empty column when the line has no work columns (with no
// works it reaches into the next line, where it is the next tag or the
// separator); else nothing, since a work's title or date is never a tag or the
// separator, also when it starts like one ("DATUM 2", "---").
FixedString<50> readWorkLine(std::uint8_t tag, std::string_view tagField) {
    gradeList.updated = afterColon(tagField);
    FixedString<50> field = readField();
    field = readField(); // the two empty columns, whatever the line ends
    std::uint8_t column = 0;
    while (!textEoln()) {
        field = readField();
        if (column < 255)
            ++column;
        if (column > maxWorks || field.empty())
            continue;
        WorkRecord& w = work(column);
        if (tag == 4)
            w.title = paddedWith<20>(field, ' ');
        if (tag == 5)
            w.weight = static_cast<std::uint8_t>(parseDigits(field));
        if (tag == 6)
            w.date = paddedWith<8>(field, '?');
        // The largest filled column of the three lines, so no work is lost.
        if (column > workCount())
            workCount() = column;
    }
    return column == 0 ? field : FixedString<50>();
}

} // namespace

FixedString<50> readField() {
    FixedString<50> field;
    for (;;) {
        std::uint8_t c = readTextChar();
        if (c >= 32 && c != '"' && c != ',')
            field.append(static_cast<char>(c));
        if (c == ',' || textEoln()) {
            endedLine = c == ',' && textEoln();
            return field;
        }
    }
}

bool fieldEndedLine() {
    return endedLine;
}

std::uint8_t readHeaderSection() {
    FixedString<50> field = readField();
    for (;;) {
        for (std::uint8_t tag = 1; tag <= 6; ++tag) {
            if (!startsWith(field, headerTag(tag)))
                continue;
            if (tag <= 3)
                storeHeaderText(tag, field);
            else
                field = readWorkLine(tag, field);
        }
        if (textReadError() != 0)
            return textReadError();
        if (startsWith(field, "---"))
            return 0;
        // Without this the search for the separator would read empty fields
        // at the end of the file for ever.
        if (textEof())
            return 3;
        field = readField();
    }
}

void writeTrimmed(std::string_view text) {
    FixedString<50> t(text);
    while (!t.empty() && t.code(t.size()) <= 32)
        t.removeLast();
    writeOut(t);
}

void writeTrimmedLine(std::string_view text) {
    writeTrimmed(text);
    writeOutLineEnd();
}

void writeGradeListText(std::string_view today) {
    for (std::uint8_t i = 1; i <= 3; ++i)
        writeTrimmedLine(join({headerTag(i), ":", headerText(i)}));
    writeTrimmedLine(join({"VAK:", gradeList.subject}));
    writeTrimmedLine(join({"KLAS:", gradeList.classCode}));

    writeTrimmed(join({kindName(ListKind::works), ":,,"}));
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        writeTrimmed(join({",", work(w).title}));
    writeOutLineEnd();
    writeTrimmed("WEGING:,,");
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        writeOutChar(',');
        writeOutNumber(work(w).weight);
    }
    writeOutLineEnd();
    writeTrimmed(join({"DATUM:", today, ",,"}));
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        writeTrimmed(join({",", work(w).date}));
    writeOutLineEnd();
    writeTrimmedLine(fill(20, '-'));

    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        writeTrimmed(student(s).label);
        writeTrimmed(join({",", student(s).name}));
        writeTrimmed(join({",", student(s).extra}));
        for (std::uint8_t w = 1; w <= workCount(); ++w) {
            writeOutChar(',');
            writeOutNumber(grade(s, w));
        }
        writeOutLineEnd();
    }
    writeTrimmedLine(fill(20, '-'));
}
