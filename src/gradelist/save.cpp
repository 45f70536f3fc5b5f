/*
 * Saves the list in memory under its file name; a refused name, a failed creation and a failed
 * close end in the same message, and `ui.modified` is cleared only after a close without error.
 */
#include "gradelist/save.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/ui_state.h"
#include "files/dos_files.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"

namespace {

void reportFailure() {
    ui.lastKey = ask(join({"FOUTMELDING :", gradeText(ui.errorCode)}));
}

} // namespace

void saveGradeList() {
    if (studentCount() == 0) {
        ui.lastKey = ask(join({"Nog geen ", kindName(ListKind::students), " aanwezig"}));
        return;
    }
    titleScreen();
    bottomMessage(join({"SCHRIJVEN VAN ", gradeList.fileName}));
    // A name that is not plain never reaches createTextFile and is reported as pathNotFound.
    ui.errorCode = isPlainFileName(gradeList.fileName) ? createTextFile(gradeList.fileName)
                                                       : dosError::pathNotFound;
    if (ui.errorCode != 0) {
        reportFailure();
        return;
    }
    writeGradeListText();
    // writeGradeListText returns nothing, so a failed write can only be learned of here.
    ui.errorCode = closeTextWrite();
    if (ui.errorCode != 0) {
        reportFailure();
        return;
    }
    ui.modified = false;
}
