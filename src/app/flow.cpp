#include "app/flow.h"

#include <cstdio>
#include <cstring>

#include "app/list_load.h"
#include "app/list_save.h"
#include "console/format.h"
#include "console/frame.h"
#include "console/line_editor.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "editing/add_work.h"
#include "editing/grade_entry.h"
#include "files/save/held_list.h"
#include "files/save/holder_note.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_name.h"
#include "host/host.h"
#include "i18n/messages.h"
#include "platform/bios.h"
#include "printing/report.h"

namespace {

constexpr std::uint8_t keyEsc = 27;

void startBanner() {
    titleScreen();
    gotoXY(15, 1);
    drawBox(7, 1, "");
    writeText("KWANTO");
    gotoXY(10, 4);
    writeText("de KELVO Marimbola");
    gotoXY(10, 5);
    writeText("als leraren agenda");
    ui.lastKey = ask(enterSign);
}

// Subject and class, then the load. Whatever key ends an edit, the text is
// taken: the list choice is left only by loading.
void listChoice() {
    titleScreen();
    writeText("Kiezen cijferlijst:");
    writeLineEnd();
    writeLineEnd();
    writeAtLineStart("Geef het vak : ");
    gradeList.subject = fileNamePart(editLine(gradeList.subject));
    writeLineEnd();
    writeAtLineStart("Geef de klas : ");
    ui.editCursor = 0;
    gradeList.classCode = fileNamePart(editLine(gradeList.classCode));
    gradeList.fileName = listFileName(gradeList.subject, gradeList.classCode);
    loadGradeList();
}

const std::string_view menuLines[5] = {
    "1. Werk invoeren/wijzigen",        "2. Cijfers van een leerling wijzigen",
    "3. Cijfers van een klas wijzigen", "4. Printen cijferlijst",
    "5. Stoppen/andere lijst",
};

void mainMenu() {
    for (;;) {
        titleScreen();
        for (std::string_view line : menuLines)
            writeLine(line);
        ui.lastKey = ask("Maak een keuze");
        if (ui.lastKey == '2' || ui.lastKey == '3' || ui.lastKey == '4') {
            for (ListKind k : {ListKind::students, ListKind::works}) {
                if (countOf(k) != 0)
                    continue;
                ui.lastKey = ask(join({"Nog geen ", kindName(k), " aanwezig"}));
                ui.lastKey = '5';
            }
        }
        switch (ui.lastKey) {
        case '1':
            addWork();
            break;
        case '2':
        case '3':
            gradeEntry();
            break;
        case '4':
            printGradeList();
            break;
        case keyEsc:
            ui.lastKey = '5';
            break;
        default:
            break;
        }
        if (ui.lastKey == '5')
            return;
    }
}

// Why the program ended, as the last line after the end: a stop by a signal
// is often an administrator's, freeing a list for a colleague.
void noteStopCause(bool changed, bool unsaved) {
    HostStop stop = hostStopCause();
    if (stop.signal == 0)
        return;
    static char signalName[32], sender[128], line[300];
    const char* abbrev = sigabbrev_np(stop.signal);
    std::snprintf(signalName, sizeof signalName, "SIG%s", abbrev != nullptr ? abbrev : "?");
    if (stop.senderPid > 0) {
        char account[64];
        accountName(stop.senderUid, account, sizeof account);
        std::snprintf(sender, sizeof sender, _("process %ld of %s"), stop.senderPid, account);
    } else {
        std::snprintf(sender, sizeof sender, "%s", _("the system"));
    }
    if (!changed)
        std::snprintf(line, sizeof line,
                      _("kwanto: stopped by a signal (%s) from %s; nothing had changed"),
                      signalName, sender);
    else if (unsaved)
        std::snprintf(line, sizeof line,
                      _("kwanto: stopped by a signal (%s) from %s; the list could not be "
                        "saved, as said above"),
                      signalName, sender);
    else
        std::snprintf(line, sizeof line,
                      _("kwanto: stopped by a signal (%s) from %s; the list was saved"), signalName,
                      sender);
    hostNoteForEnd(line);
}

[[noreturn]] void closingScreen() {
    titleScreen();
    writeText("Bedankt voor het gebruik");
    writeLineEnd();
    writeLine("en veel succes in de klas!");
    writeLine("EINDE KWANTO");
    exitProgram(static_cast<std::uint8_t>(runExitStatus()));
}

} // namespace

void startState() {
    resetUiState();
    resetGradeList();
    forgetListFile();
    runStarted(); // no list yet, and none rescued
    ui.modified = false;
    gradeList.subject = "__";
    gradeList.classCode = "___";
}

void runProgram() {
    startState();
    startBanner();
    for (;;) {
        do {
            listChoice();
        } while (ui.errorCode != 0);
        mainMenu();
        if (ui.modified) {
            saveGradeList();
            titleScreen();
        }
        // The list is left: another program may have it now. A save tried
        // again below writes only while the file is still as it was loaded.
        releaseListFile();
        ui.lastKey = ask("Wilt U stoppen ?");
        if (ui.lastKey == 'J') {
            // After a failed save the stop tries again, as the cause may be
            // gone (room made on the disk); failing again, it is shown, and
            // the program ends with the changes in the rescue file.
            if (ui.modified)
                saveGradeList();
            closingScreen();
        }
    }
}

void saveBeforeStop() {
    // Nobody is there to answer: every key wait from now on gives Esc at once.
    stopKeyboard();
    bool changed = ui.modified && studentCount() > 0;
    if (changed)
        saveGradeList();
    // The program ends by the signal: its holder note goes with it.
    releaseListFile();
    noteStopCause(changed, ui.modified);
}
