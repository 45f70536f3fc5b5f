#include "gradelist/gradelist.h"

GradeList gradeList;

namespace {
const FixedString<8> kindNames[2] = {"LEERLING", "WERK"};
const FixedString<6> headerTags[6] = {"SCHOOL", "CURSUS", "DOCENT", "WERK", "WEGING", "DATUM"};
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
        s = StudentRecord{};
    for (WorkRecord& w : gradeList.works)
        w = WorkRecord{};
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
    gradeList = GradeList{};
    clearGradeList();
}
