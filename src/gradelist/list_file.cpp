#include "gradelist/list_file.h"

#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"
#include "gradelist/text.h"

namespace {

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
        std::uint8_t column = 0;
        while (!textEoln() && read.error == 0) {
            ++column;
            if (column > maxWorks)
                read = {listError::tooLarge, ListOverflow::grades};
            else
                s.grades[column - 1] = static_cast<GradeCell>(parseDigits(readField()));
        }
        if (read.error == 0 && textReadError() != 0)
            read.error = textReadError();
        if (read.error != 0)
            return;
    }
}

} // namespace

ListRead readGradeListFile(std::string_view name) {
    clearGradeList();
    ListRead read = {openTextRead(name), ListOverflow::none};
    if (read.error != 0)
        return read;
    read.error = readHeaderSection();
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

std::uint8_t writeGradeListFile(std::string_view name, std::string_view today) {
    if (std::uint8_t e = createTextFile(name))
        return e;
    writeGradeListText(today);
    return closeTextWrite();
}

std::uint8_t writeGradeListRescue(std::string_view name, std::string_view today) {
    if (std::uint8_t e = createRescueFile(name))
        return e;
    writeGradeListText(today);
    return closeTextWrite();
}
