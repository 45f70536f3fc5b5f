#include "app/list_load.h"

#include "app/list_save.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string_view>

#include "console/format.h"
#include "console/frame.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/save/held_list.h"
#include "files/save/rescue_search.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "host/host.h"
#include "i18n/messages.h"
#include "platform/bios.h"

namespace {

// A line for after the end, in a buffer of its own: the load keeps to the
// program's fixed memory.
char endLine[1000];

// The list's file name as a C string, for the lines after the end.
const char* listName() {
    static char name[sizeof gradeList.fileName.chars + 1];
    std::string_view v = gradeList.fileName.view();
    v.copy(name, sizeof name - 1);
    name[v.size() < sizeof name ? v.size() : sizeof name - 1] = '\0';
    return name;
}

// A rescue of the list newer than its file: where it is and how to take it
// back, after the end. True when there is one.
bool noteNewerRescue() {
    static FoundRescue rescue;
    if (!newerRescue(gradeList.fileName.view(), rescue))
        return false;
    char made[32];
    std::tm local{};
    localtime_r(&rescue.made.tv_sec, &local);
    std::strftime(made, sizeof made, "%d-%m-%Y %H:%M", &local);
    char here[HostPath::capacity];
    if (::getcwd(here, sizeof here) == nullptr)
        std::snprintf(here, sizeof here, ".");
    std::snprintf(endLine, sizeof endLine,
                  _("kwanto: %s has changes in a rescue file of %s that the list may not hold: "
                    "%s; 'kwanto-list rescue %s/%s' shows what differs, and 'kwanto-list rescue "
                    "%s/%s --restore %s' takes it back"),
                  listName(), made, rescue.path.text, here, listName(), here, listName(),
                  rescue.path.text);
    hostNoteForEnd(endLine);
    return true;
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
    // A list that may only be read is told before anything is typed: its
    // changes could never be saved in it.
    if (!heldListWritable()) {
        std::snprintf(endLine, sizeof endLine,
                      _("kwanto: %s could only be read, as you may not write it: "
                        "changes to it could not be saved in it"),
                      listName());
        hostNoteForEnd(endLine);
        ui.lastKey = ask(join({"ALLEEN LEZEN: NIET TE BEWAREN ", enterSign}));
    }
    // Changes that went to a rescue file after the list was last written are
    // told before the teacher types them again.
    if (noteNewerRescue()) {
        ui.lastKey = ask(join({"GEREDDE CIJFERS: ZIE EINDE ", enterSign}));
        return;
    }
    if (heldListWritable())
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
        exitProgram(static_cast<std::uint8_t>(runExitStatus()));
}

// A list held by another program: who has it, by that program's note, after
// the end.
void noteHolder() {
    const HolderNote* holder = refusedListHolder();
    if (holder == nullptr)
        return;
    char since[32];
    holderSince(*holder, since, sizeof since);
    // A note that names someone it does not come from is told as what it
    // is, never as who holds the list.
    if (!holder->theirs && holder->onList)
        std::snprintf(endLine, sizeof endLine,
                      _("kwanto: %s is open; the holder note on it names %s but is not "
                        "theirs: its process %ld runs as %s"),
                      listName(), holder->user, holder->pid, holder->writer);
    else if (!holder->theirs)
        std::snprintf(endLine, sizeof endLine,
                      _("kwanto: %s is open; its holder note names %s but is not theirs: "
                        "%s wrote it"),
                      listName(), holder->user, holder->writer);
    else
        std::snprintf(endLine, sizeof endLine, _("kwanto: %s is open by %s since %s on %s"),
                      listName(), holder->user, since, holder->host);
    hostNoteForEnd(endLine);
}

} // namespace

void loadGradeList() {
    bottomMessage(join({"LEZEN VAN ", gradeList.fileName}));
    showScreenNow(); // "LEZEN VAN ..." while a slow disk is read
    // The name is built from typed text: one that could leave the current
    // directory or that DOS would refuse is not opened.
    listLoaded();
    ListRead read = {dosError::pathNotFound, ListOverflow::none};
    // The list is held from its load until it is left: another program that
    // has it open keeps it (a sharing violation), and a list that is not
    // there is not found, as before.
    if (isPlainFileName(gradeList.fileName))
        read.error = holdListFile(gradeList.fileName);
    if (read.error == 0)
        read = readGradeListFile(gradeList.fileName);
    else
        clearGradeList();
    if (read.error != 0)
        forgetListFile();
    ui.modified = false;
    if (read.overflow == ListOverflow::students)
        ui.lastKey = ask("MEER DAN 40 LEERLINGEN !!!");
    if (read.overflow == ListOverflow::grades)
        ui.lastKey = ask("MEER DAN 30 CIJFERS !!!");
    ui.errorCode = read.error;
    if (ui.errorCode == dosError::sharingViolation)
        noteHolder();
    if (ui.errorCode == 0)
        summaryScreen();
    else
        errorScreen();
}
