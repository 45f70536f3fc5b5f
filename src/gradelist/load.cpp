#include "gradelist/load.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/dos_files.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"

namespace {

constexpr std::uint8_t tooMany = 106;

template <std::size_t N> FixedString<N> padded(std::string_view text) {
    FixedString<N> t(text);
    while (t.size() < N)
        t.append(' ');
    return t;
}

// Student lines until the closing separator. Leaves 0, 106 or the file's read
// error in `ui.errorCode`.
void readStudentSection() {
    for (;;) {
        FixedString<50> field = readField();
        if (textReadError() != 0) {
            ui.errorCode = textReadError();
            return;
        }
        if (field.view().substr(0, 3) == "---")
            return;
        if (studentCount() == maxStudents) {
            ui.lastKey = ask("MEER DAN 40 LEERLINGEN !!!");
            ui.errorCode = tooMany;
            return;
        }
        StudentRecord& s = student(++studentCount());
        s.label = padded<20>(field);
        s.name = padded<20>(readField());
        // The writer ends a student line of a list without works with the
        // comma of a blank extra: that empty last field is the extra, not the
        // next line's label. Any other text field that is missing still comes
        // from the start of the next line.
        s.extra = padded<7>(fieldEndedLine() ? FixedString<50>() : readField());
        std::uint8_t column = 0;
        while (!textEoln() && ui.errorCode == 0) {
            ++column;
            if (column > maxWorks) {
                ui.lastKey = ask("MEER DAN 30 CIJFERS !!!");
                ui.errorCode = tooMany;
            } else {
                s.grades[column - 1] = static_cast<GradeCell>(parseDigits(readField()));
            }
        }
        if (ui.errorCode == 0 && textReadError() != 0)
            ui.errorCode = textReadError();
        if (ui.errorCode != 0)
            return;
    }
}

void summaryScreen() {
    titleScreen();
    writeLine(join({"INGELEZEN: ", gradeList.subject}));
    writeLine(join({"KLAS     : ", gradeList.classCode}));
    for (std::uint8_t i = 1; i <= 3; ++i)
        writeLine(join({headerTag(i), "   : ", headerText(i)}));
    writeLine(join({"UPDATED  : ", gradeList.updated}));
    const ListKind kinds[2] = {ListKind::students, ListKind::works};
    for (std::uint8_t k = 1; k <= 2; ++k) {
        gotoXY(20, k);
        writeText(join({gradeText(countOf(kinds[k - 1])), " ", kindName(kinds[k - 1]), "EN"}));
    }
    ui.lastKey = ask(enterSign);
}

// Written over the list choice that is still on screen.
void errorScreen() {
    gotoXY(1, 1);
    writeLine("FOUT BIJ INLEZEN  ");
    writeLineEnd();
    if (ui.errorCode == dosError::fileNotFound)
        writeLine(join({"FILE ", gradeList.fileName, " niet gevonden "}));
    else
        writeLine(join({"FOUT NUMMER ", gradeText(ui.errorCode)}));
    writeLine(join({"Druk op ", enterSign, " voor een nieuwe poging"}));
    writeAtLineStart("(of op ESC om te stoppen)");
    ui.lastKey = readKey();
    if (ui.lastKey != 13)
        exitProgram(0);
}

} // namespace

void loadGradeList() {
    bottomMessage(join({"LEZEN VAN ", gradeList.fileName}));
    clearGradeList();
    // The name is built from typed text: one that could leave the current
    // directory or that DOS would refuse is not opened.
    ui.errorCode = isPlainFileName(gradeList.fileName) ? openTextRead(gradeList.fileName)
                                                       : dosError::pathNotFound;
    if (ui.errorCode == 0) {
        ui.errorCode = readHeaderSection();
        while (ui.errorCode == 0 && !textEoln())
            readField();
        if (ui.errorCode == 0 && textReadError() != 0)
            ui.errorCode = textReadError();
        if (ui.errorCode == 0)
            readStudentSection();
        closeTextRead();
        if (studentCount() == 0 && ui.errorCode == 0)
            ui.errorCode = 3;
    }
    if (ui.errorCode == 0)
        summaryScreen();
    else
        errorScreen();
}
