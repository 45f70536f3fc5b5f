#include "gradelist/gradelist.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

// All zero before the program's first instruction: no page of it is in
// memory until something is stored in it.
constinit GradeList gradeList;

namespace {

// A record that holds nothing is all zero bytes.
template <typename Record> constexpr bool clearIsZero() {
    for (unsigned char byte : std::bit_cast<std::array<unsigned char, sizeof(Record)>>(Record{}))
        if (byte != 0)
            return false;
    return true;
}
static_assert(clearIsZero<StudentRecord>() && clearIsZero<WorkRecord>());

// Clears the records of a table that hold something: those from the first
// to the last that holds something, in one fill. Most of the list is the
// records, most of a record the bytes kept for a UTF-8 list: the records
// after the last one used (all of them before the first load) are only
// looked at, and the pages that no list has used yet stay out of memory
// (reading memory that was never written takes none).
template <typename Record, std::size_t N> void clearRecords(Record (&records)[N]) {
    static_assert(std::is_trivially_copyable_v<Record>);
    static constexpr Record empty{};
    std::size_t used = N;
    while (used > 0 && std::memcmp(&records[used - 1], &empty, sizeof empty) == 0)
        --used;
    // All zero bytes is a record that holds nothing (clearIsZero above).
    if (used > 0)
        std::memset(static_cast<void*>(records), 0, used * sizeof(Record));
}
constexpr FixedString<8> kindNames[2] = {"LEERLING", "WERK"};
constexpr FixedString<6> headerTags[6] = {"SCHOOL", "CURSUS", "DOCENT", "WERK", "WEGING", "DATUM"};
} // namespace

const FixedString<8>& kindName(ListKind k) {
    assert(isListKind(k));
    return kindNames[static_cast<std::uint8_t>(k) - 1];
}

const FixedString<6>& headerTag(std::uint8_t i) {
    assert(i >= 1 && i <= 6);
    return headerTags[i - 1];
}

void clearGradeList() {
    clearRecords(gradeList.students);
    clearRecords(gradeList.works);
    for (auto& text : gradeList.headerTexts)
        text.clear();
    for (auto& source : gradeList.headerSources)
        source = SourceText<20>{};
    gradeList.charset = Charset::cp437;
    gradeList.byteOrderMark = false;
    studentCount() = 0;
    currentStudent() = 1;
    workCount() = 0;
    currentWork() = 1;
    gradeList.updated = "  /  /  ";
}

void resetGradeList() {
    for (auto& text : gradeList.headerTexts)
        text = {};
    gradeList.classCode = {};
    gradeList.subject = {};
    gradeList.fileName = {};
    clearGradeList();
}
