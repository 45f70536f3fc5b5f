#include "gradelist/list_file.h"

#include <cstdio>

#include "files/dos_errors.h"
#include "files/save/rescue_path.h"
#include "files/save/safe_save.h"
#include "files/system_log.h"
#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"
#include "gradelist/text.h"

namespace {

// Which part of the list a refused write was about, for the system log: no
// text of it, as a name or a grade is no one else's business.
const char* differencePlace(const ListDifference& d) {
    static char text[64];
    const char* part = "";
    switch (d.part) {
    case ListPart::none:
        part = "no difference";
        break;
    case ListPart::unreadable:
        part = "the file would not load, error";
        break;
    case ListPart::students:
        part = "the number of students, read";
        break;
    case ListPart::works:
        part = "the number of works, read";
        break;
    case ListPart::header:
        part = "header text";
        break;
    case ListPart::label:
        part = "the label of student";
        break;
    case ListPart::name:
        part = "the name of student";
        break;
    case ListPart::extra:
        part = "the extra of student";
        break;
    case ListPart::title:
        part = "the title of work";
        break;
    case ListPart::weight:
        part = "the weight of work";
        break;
    case ListPart::date:
        part = "the date of work";
        break;
    case ListPart::grade:
        part = "a grade of student";
        break;
    }
    std::snprintf(text, sizeof text, "%s %u", part, unsigned{d.index});
    return text;
}

// Student lines until the closing separator. Leaves 0, tooLarge or the file's
// read error in `read`.
void readStudentSection(ListRead& read) {
    for (;;) {
        FixedString<50> field = readField();
        if (textReadError() != 0) {
            read.error = textReadError();
            return;
        }
        if (fieldIsSeparator(field))
            return;
        if (studentCount() == maxStudents) {
            read = {listError::tooLarge, ListOverflow::students};
            return;
        }
        StudentRecord& s = student(++studentCount());
        s.label = paddedWith<20>(field, ' ');
        keepSource(s.labelSource, s.label, 0);
        s.name = paddedWith<20>(readField(), ' ');
        keepSource(s.nameSource, s.name, 0);
        // The writer ends a student line of a list without works with the
        // comma of a blank extra: that empty last field is the extra, not the
        // next line's label. Any other text field that is missing still comes
        // from the start of the next line.
        if (fieldEndedLine()) {
            s.extra = paddedWith<7>({}, ' ');
        } else {
            s.extra = paddedWith<7>(readField(), ' ');
            keepSource(s.extraSource, s.extra, 0);
        }
        // At most 30 grades: a 31st field is not read.
        bool more = false;
        readGrades(s.grades, maxWorks, more);
        if (more)
            read = {listError::tooLarge, ListOverflow::grades};
        if (read.error == 0 && textReadError() != 0)
            read.error = textReadError();
        if (read.error != 0)
            return;
    }
}

// The list from the open text, which it closes.
ListRead readOpenList() {
    ListRead read = {readHeaderSection(), ListOverflow::none};
    while (read.error == 0 && !textEoln())
        readField();
    if (read.error == 0 && textReadError() != 0)
        read.error = textReadError();
    if (read.error == 0)
        readStudentSection(read);
    // The character set is the whole file's, also where the reading stopped
    // early (more than 40 students): the text reading tells it, reading the
    // rest when it has not yet. A read that fails there fails the load.
    gradeList.charset = textCharset();
    gradeList.byteOrderMark = textByteOrderMark();
    if (textReadError() != 0 && (read.error == 0 || read.error == listError::tooLarge))
        read = {textReadError(), ListOverflow::none};
    closeTextRead();
    if (studentCount() == 0 && read.error == 0)
        read.error = listError::incomplete;
    return read;
}

// ---- the gate ---------------------------------------------------------------
//
// A list is written only when the bytes that would be written read back, by
// the reader above, as the list that is meant. The list is rendered into
// memory, read back into gradeList with the list that is meant kept aside,
// compared, and put back; the bytes that were compared are the bytes that
// are written.

// The largest list takes some 17 000 bytes: 40 student lines of three texts
// of up to four bytes a character and 30 grades, three work lines of 30.
char rendered[32 * 1024];
std::size_t renderedSize = 0;
GradeList meant;
ListDifference difference;

// A text as its file holds it once written and read again, in the file's
// character set: the bytes it was read from where they stand for it, then
// the padding the load gave it; else its characters, in UTF-8 for a UTF-8
// file. Without the double quotes the reader drops and the trailing blanks
// the writer drops.
struct FileForm {
    char bytes[4 * 50];
    std::size_t size = 0;
    void add(char c) {
        if (c != '"' && size < sizeof bytes)
            bytes[size++] = c;
    }
    std::string_view view() const { return {bytes, size}; }
};

template <std::size_t N>
void formOf(const FixedString<N>& text, const SourceText<N>& source, Charset set,
            FileForm& form) {
    form.size = 0;
    std::string_view rest = text.view();
    if (set == Charset::utf8 && standsFor(sourceView(source), text.view())) {
        for (char c : source.view())
            form.add(c);
        rest.remove_prefix(source.covers);
    }
    if (set == Charset::utf8) {
        char utf8[3 * N];
        std::size_t n = charset::cp437ToUtf8(rest, utf8, sizeof utf8);
        for (std::size_t i = 0; i < n; ++i)
            form.add(utf8[i]);
    } else {
        for (char c : rest)
            form.add(c);
    }
    while (form.size > 0 && static_cast<unsigned char>(form.bytes[form.size - 1]) <= 32)
        --form.size;
}

// Whether a text read back is the text meant: the same in the file. The
// reader fills a date up to 8 characters with '?', so a date's '?' at its
// end are no part of it.
template <std::size_t N>
bool sameText(const FixedString<N>& want, const SourceText<N>& wantSource,
              const FixedString<N>& got, const SourceText<N>& gotSource, bool date = false) {
    // A file form is made of the text, its kept bytes (in a UTF-8 list) and
    // the character set alone: where all of them are the same, so are the
    // forms, as for nearly every text read back.
    if (meant.charset == gradeList.charset && want.view() == got.view() &&
        (meant.charset != Charset::utf8 ||
         (wantSource.view() == gotSource.view() && wantSource.covers == gotSource.covers &&
          wantSource.shown.view() == gotSource.shown.view())))
        return true;
    static FileForm a, b;
    formOf(want, wantSource, meant.charset, a);
    formOf(got, gotSource, gradeList.charset, b);
    for (FileForm* f : {&a, &b})
        while (date && f->size > 0 &&
               (f->bytes[f->size - 1] == '?' ||
                static_cast<unsigned char>(f->bytes[f->size - 1]) <= 32))
            --f->size;
    return a.view() == b.view();
}

// The first difference between `meant` and the list read back into
// gradeList; part none when there is none.
ListDifference firstDifference(const ListRead& read) {
    // A list without students reads as incomplete; that is all it may say.
    bool emptyList = meant.counts[0] == 0 && read.error == listError::incomplete;
    if (read.error != 0 && !emptyList)
        return {ListPart::unreadable, read.error, 0};
    if (studentCount() != meant.counts[0])
        return {ListPart::students, studentCount(), 0};
    if (workCount() != meant.counts[1])
        return {ListPart::works, workCount(), 0};
    for (std::uint8_t i = 1; i <= 3; ++i)
        if (!sameText(meant.headerTexts[i - 1], meant.headerSources[i - 1], headerText(i),
                      headerSource(i)))
            return {ListPart::header, i, 0};
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        const WorkRecord& m = meant.works[w - 1];
        if (!sameText(m.title, m.titleSource, work(w).title, work(w).titleSource))
            return {ListPart::title, w, 0};
        if (m.weight != work(w).weight)
            return {ListPart::weight, w, 0};
        if (!sameText(m.date, m.dateSource, work(w).date, work(w).dateSource, true))
            return {ListPart::date, w, 0};
    }
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        const StudentRecord& m = meant.students[s - 1];
        const StudentRecord& g = student(s);
        if (!sameText(m.label, m.labelSource, g.label, g.labelSource))
            return {ListPart::label, s, 0};
        if (!sameText(m.name, m.nameSource, g.name, g.nameSource))
            return {ListPart::name, s, 0};
        if (!sameText(m.extra, m.extraSource, g.extra, g.extraSource))
            return {ListPart::extra, s, 0};
        for (std::uint8_t w = 1; w <= workCount(); ++w)
            if (m.grades[w - 1] != g.grades[w - 1])
                return {ListPart::grade, s, w};
    }
    return {ListPart::none, 0, 0};
}

// Renders the list dated `today` into `rendered` and reads it back: 0 when it
// reads back as the list, else listError::notAsMeant (with `difference`) or
// the error of the rendering.
std::uint8_t renderAndReadBack(std::string_view today) {
    difference = {};
    renderedSize = 0;
    openMemoryOutput(rendered, sizeof rendered);
    writeGradeListText(today);
    if (std::uint8_t e = closeTextWrite())
        return e;
    renderedSize = memoryOutputSize();
    meant = gradeList;
    clearGradeList();
    openTextReadBytes({rendered, renderedSize});
    ListRead read = readOpenList();
    difference = firstDifference(read);
    gradeList = meant;
    return difference.part == ListPart::none ? 0 : listError::notAsMeant;
}

// The bytes that were read back to the file just created for them.
std::uint8_t writeRendered() {
    writeOutBytes({rendered, renderedSize});
    return closeTextWrite();
}


} // namespace

ListRead readGradeListFile(std::string_view name) {
    clearGradeList();
    if (std::uint8_t e = openTextRead(name))
        return {e, ListOverflow::none};
    return readOpenList();
}

ListRead readGradeListBytes(std::string_view bytes) {
    clearGradeList();
    if (std::uint8_t e = openTextReadBytes(bytes))
        return {e, ListOverflow::none};
    return readOpenList();
}

std::uint8_t checkListWrite(std::string_view today) {
    std::uint8_t e = renderAndReadBack(today);
    if (e == listError::notAsMeant)
        logRefusedWrite(gradeList.fileName.view(), differencePlace(difference));
    return e;
}

const ListDifference& lastListDifference() {
    return difference;
}

std::uint8_t writeGradeListFile(std::string_view name, std::string_view today) {
    std::uint8_t e = renderAndReadBack(today);
    if (e == listError::notAsMeant) {
        logRefusedWrite(name, differencePlace(difference));
        return e;
    }
    if (e == 0)
        e = createTextFile(name);
    if (e == 0)
        e = writeRendered();
    if (e != 0)
        logFailedSave(name, e, lastHostError());
    return e;
}

std::uint8_t writeGradeListRescue(std::string_view name, std::string_view today) {
    // Each place in turn, as a full or over-quota home takes no rescue.
    std::uint8_t first = 0;
    int firstHostError = 0;
    for (RescuePlace place : rescuePlaces) {
        clearLastHostError();
        std::uint8_t e = createRescueFile(name, place);
        if (e == 0) {
            writeGradeListText(today);
            e = closeTextWrite();
        }
        if (e == 0) {
            logRescue(name, lastSaveNotes().written.view());
            return 0;
        }
        if (first == 0) {
            first = e;
            firstHostError = lastHostError();
        }
    }
    logKeptNowhere(name, first, firstHostError);
    // What the caller tells is the first place's failure, as for one place.
    clearLastHostError();
    if (firstHostError != 0)
        dosErrorFromErrno(firstHostError, true);
    return first;
}
