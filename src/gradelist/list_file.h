#pragma once
// Reading a whole list file into `gradeList` and writing `gradeList` to a list
// file, with no screen: the program's load and save put their screens around
// these (app/list_load.h, app/list_save.h), and a command without a screen
// can call them as they are.
//
// Names are DOS names as the file layer takes them (files/dos_paths.h): a
// name typed by a user is checked by the caller first (isPlainFileName). The
// file's layout is in gradelist/sdf_file.h. Every error is 0, a DOS error
// number (files/dos_errors.h) or one of listError.

#include <cstdint>
#include <string_view>

namespace listError {
// The file has no students, or ends before the separator of its header.
constexpr std::uint8_t incomplete = 3;
// More than 40 students, or more than 30 grades on a student line.
constexpr std::uint8_t tooLarge = 106;
// A write refused: the bytes would not read back as the list in memory
// (lastListDifference tells where).
constexpr std::uint8_t notAsMeant = 107;
} // namespace listError

// Which table a list too large for the program ran over.
enum class ListOverflow : std::uint8_t { none, students, grades };

struct ListRead {
    std::uint8_t error;    // 0, a DOS error number, or a listError
    ListOverflow overflow; // with listError::tooLarge: students or grades
};

// Clears the list (clearGradeList) and reads the file into it. On an error
// the list holds what was read up to it: the students before the 41st, a
// student line's first 30 grades. Subject, class and file name are kept.
ListRead readGradeListFile(std::string_view name);

// The same for a list's bytes in memory (a list handed over on a pipe), read
// as its file would be read. The bytes must stay until the next read.
ListRead readGradeListBytes(std::string_view bytes);

// Where a list would read back otherwise than it is in memory: what part,
// which one (header text 1..3, student or work number; for unreadable the
// read's error), and for a grade the work.
enum class ListPart : std::uint8_t {
    none,
    unreadable, // the bytes would not load (more than the tables hold, ...)
    students,   // another number of students (index: how many)
    works,      // another number of works (index: how many)
    header,     // SCHOOL, CURSUS or DOCENT text
    label,
    name,
    extra,
    title,
    weight,
    date,
    grade,
};
struct ListDifference {
    ListPart part = ListPart::none;
    std::uint8_t index = 0;
    std::uint8_t work = 0;
};

// The gate of every write of a list: renders the list as it would be
// written, dated `today`, reads those bytes back with the reader above and
// compares what it reads with the list in memory: the students, the works,
// every text and cell (grades of the works in the list; the texts as the
// format gives them back, without their trailing blanks and double quotes;
// in a UTF-8 list the bytes of each text kept as it was read). The list in
// memory is left as it was. 0 when they agree, listError::notAsMeant with
// lastListDifference, or the error of the rendering.
std::uint8_t checkListWrite(std::string_view today);
const ListDifference& lastListDifference();

// Writes the whole list the safe way, through the gate: the bytes that
// checkListWrite read back are the bytes written, and nothing is touched
// when it refuses them. The old file is replaced only when the whole new
// text is on disk, and is left as it was on any failure. `today` is the
// date written on the DATUM line (dateText in gradelist/text.h). A list
// without students is written too, though a read gives listError::incomplete
// for it: callers check first. 0, notAsMeant or the DOS error.
std::uint8_t writeGradeListFile(std::string_view name, std::string_view today);

// Writes the whole list, as writeGradeListFile would write it to `name`, to a
// rescue file of that list instead (files/text/text_writing.h: createRescueFile):
// for a list whose own file could not take it. 0 or the DOS error.
std::uint8_t writeGradeListRescue(std::string_view name, std::string_view today);
