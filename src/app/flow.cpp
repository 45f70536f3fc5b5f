#include "app/flow.h"

#include "console/frame.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"

namespace {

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

} // namespace

void startState() {
    resetUiState();
    resetGradeList();
    ui.modified = false;
    gradeList.subject = "__";
    gradeList.classCode = "___";
}

void runProgram() {
    startState();
    startBanner();
    exitProgram(0);
}

void saveBeforeStop() {}
