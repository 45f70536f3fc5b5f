#include "app/list_save.h"

#include "console/format.h"
#include "console/frame.h"
#include "console/platform/bios.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"

void saveGradeList() {
    if (studentCount() == 0) {
        ui.lastKey = ask(join({"Nog geen ", kindName(ListKind::students), " aanwezig"}));
        return;
    }
    titleScreen();
    bottomMessage(join({"SCHRIJVEN VAN ", gradeList.fileName}));
    showScreenNow(); // "SCHRIJVEN VAN ..." while the list is written and synced
    ui.errorCode = isPlainFileName(gradeList.fileName)
                       ? writeGradeListFile(gradeList.fileName, todayText())
                       : dosError::pathNotFound;
    if (ui.errorCode != 0) {
        ui.lastKey = ask(join({"FOUTMELDING :", gradeText(ui.errorCode)}));
        return;
    }
    ui.modified = false;
}
