#include "app/list_save.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/format.h"
#include "console/frame.h"
#include "platform/bios.h"
#include "host/host.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/save/rescue_path.h"
#include "files/save/safe_save.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "i18n/messages.h"

namespace {

// The list in memory is in a rescue file already (or could not be put in
// one): a second failed save of it, on a stop, adds no second rescue.
bool rescued = false;

// The worst that became of the changes of this run (runExitStatus).
int runOutcome = 0;

void changesEndedIn(int status) {
    if (status > runOutcome)
        runOutcome = status;
}

// A failure as the teacher saw it, with what the host said:
// "FOUTMELDING 39: File too large".
struct Reason {
    char text[200];
};

// Where the list would not have read back as it is in memory. Each part is
// a whole message, so that a translation words it as its language wants.
const char* partOfList(const ListDifference& d) {
    static char text[160];
    unsigned n = d.index;
    char work = static_cast<char>(64 + (d.part == ListPart::grade ? d.work : d.index));
    switch (d.part) {
    case ListPart::none: return "";
    case ListPart::unreadable:
        std::snprintf(text, sizeof text, _("the file would not load (error %u)"), n);
        break;
    case ListPart::students:
        std::snprintf(text, sizeof text, _("it would load with %u students, not %u"), n,
                      unsigned{studentCount()});
        break;
    case ListPart::works:
        std::snprintf(text, sizeof text, _("it would load with %u works, not %u"), n,
                      unsigned{workCount()});
        break;
    case ListPart::header:
        std::snprintf(text, sizeof text, _("the %s text would load otherwise"),
                      n == 1 ? "SCHOOL" : n == 2 ? "CURSUS" : "DOCENT");
        break;
    case ListPart::label:
        std::snprintf(text, sizeof text, _("the label of student %u would load otherwise"), n);
        break;
    case ListPart::name:
        std::snprintf(text, sizeof text, _("the name of student %u would load otherwise"), n);
        break;
    case ListPart::extra:
        std::snprintf(text, sizeof text, _("the extra of student %u would load otherwise"), n);
        break;
    case ListPart::title:
        std::snprintf(text, sizeof text, _("the title of work %c would load otherwise"), work);
        break;
    case ListPart::weight:
        std::snprintf(text, sizeof text, _("the weight of work %c would load otherwise"), work);
        break;
    case ListPart::date:
        std::snprintf(text, sizeof text, _("the date of work %c would load otherwise"), work);
        break;
    case ListPart::grade:
        std::snprintf(text, sizeof text, _("grade %c of student %u would load otherwise"), work,
                      n);
        break;
    }
    return text;
}

Reason reasonOf(std::uint8_t dos, int hostError) {
    Reason r{};
    if (dos == listError::notAsMeant) {
        std::snprintf(r.text, sizeof r.text,
                      _("FOUTMELDING %u: the file written would not load as the list is: %s"),
                      unsigned{dos}, partOfList(lastListDifference()));
        return r;
    }
    const char* why = hostError != 0 ? std::strerror(hostError)
                      : dos == dosError::sharingViolation
                          ? _("the file was changed or replaced since it was loaded")
                          : nullptr;
    if (why != nullptr)
        std::snprintf(r.text, sizeof r.text, "FOUTMELDING %u: %s", dos, why);
    else
        std::snprintf(r.text, sizeof r.text, "FOUTMELDING %u", dos);
    return r;
}

// The list's file name as a C text.
const char* listName() {
    static char name[32];
    std::string_view v = gradeList.fileName.view();
    std::size_t n = v.size() < sizeof name ? v.size() : sizeof name - 1;
    std::memcpy(name, v.data(), n);
    name[n] = '\0';
    return name;
}

// One line for after the end, "kwanto: " and the text.
[[gnu::format(printf, 1, 2)]] void noteForEnd(const char* format, ...) {
    char line[1000];
    int n = std::snprintf(line, sizeof line, "kwanto: ");
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + n, sizeof line - static_cast<std::size_t>(n), format, args);
    va_end(args);
    hostNoteForEnd(line);
}

// The save failed: the list goes to a rescue file, so that neither the end
// of the program nor the next load drops the changes, and the line after the
// end says where they are, or that they could not be kept anywhere and why.
// `oldCopy` names the list as it was when a save in place failed halfway.
void keepUnsavedList(const Reason& failure, const char* oldCopy) {
    if (rescued)
        return;
    rescued = true;
    clearLastHostError();
    std::uint8_t e = writeGradeListRescue(gradeList.fileName, todayText());
    const char* name = listName();
    char asItWas[HostPath::capacity + 64] = "";
    if (oldCopy[0] != '\0')
        std::snprintf(asItWas, sizeof asItWas, _("; the list as it was is in %s"), oldCopy);
    changesEndedIn(e == 0 ? rescuedExitCode : lostExitCode);
    if (e == 0) {
        noteForEnd(_("%s could not be saved (%s); the changes are kept in %s%s"), name,
                   failure.text, lastSaveNotes().written.text, asItWas);
        return;
    }
    Reason rescue = reasonOf(e, lastHostError());
    char folder[HostPath::capacity];
    if (!rescueFolder(folder, sizeof folder))
        std::snprintf(folder, sizeof folder, "%s",
                      _("the rescue folder (no home folder is known)"));
    char temp[HostPath::capacity];
    if (!tempRescueFolder(temp, sizeof temp))
        std::snprintf(temp, sizeof temp, "/var/tmp");
    noteForEnd(_("the changes to %s could not be kept anywhere: the save failed (%s), and so "
                 "did a rescue copy in %s, beside the list and in %s (%s)%s"),
               name, failure.text, folder, temp, rescue.text, asItWas);
}

// What a good save did besides: a .BAK it could not keep, a save in place.
void noteGoodSave() {
    const SaveNotes& notes = lastSaveNotes();
    const char* name = listName();
    if (notes.inPlace)
        noteForEnd(_("%s was saved in place, as its folder takes no new files; the version "
                     "before is kept in %s"),
                   name, notes.oldCopy.text);
    else if (notes.backupError != 0)
        noteForEnd(_("%s was saved, but the version before could not be kept as %s (%s)"), name,
                   notes.backupName, reasonOf(notes.backupError, notes.backupHostError).text);
}

} // namespace

void listLoaded() {
    rescued = false;
}

void runStarted() {
    runOutcome = 0;
    rescued = false;
}

int runExitStatus() {
    return runOutcome;
}

void saveGradeList() {
    if (studentCount() == 0) {
        ui.lastKey = ask(join({"Nog geen ", kindName(ListKind::students), " aanwezig"}));
        return;
    }
    titleScreen();
    bottomMessage(join({"SCHRIJVEN VAN ", gradeList.fileName}));
    showScreenNow(); // "SCHRIJVEN VAN ..." while the list is written and synced
    clearLastHostError();
    ui.errorCode = isPlainFileName(gradeList.fileName)
                       ? writeGradeListFile(gradeList.fileName, todayText())
                       : dosError::pathNotFound;
    if (ui.errorCode != 0) {
        Reason failure = reasonOf(ui.errorCode, lastHostError());
        static HostPath oldCopy;
        oldCopy.clear();
        if (lastSaveNotes().inPlace)
            oldCopy.append(lastSaveNotes().oldCopy.view());
        keepUnsavedList(failure, oldCopy.text);
        ui.lastKey = ask(join({"FOUTMELDING :", gradeText(ui.errorCode)}));
        return;
    }
    ui.modified = false;
    noteGoodSave();
}
