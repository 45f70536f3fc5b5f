#include "gradelist/gradelist.h"

#include <array>
#include <bit>
#include <cstddef>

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

// Clears a record that holds something. Most of the list is the records,
// most of a record the bytes kept for a UTF-8 list: a record that was never
// used is only looked at, and the pages that no list has used yet stay out of
// memory (reading memory that was never written takes none).
template <typename Record> void clearRecord(Record& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != 0) {
            record = Record{};
            return;
        }
    }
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
    for (StudentRecord& s : gradeList.students)
        clearRecord(s);
    for (WorkRecord& w : gradeList.works)
        clearRecord(w);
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
