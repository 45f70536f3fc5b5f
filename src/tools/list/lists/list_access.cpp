#include "tools/list/lists/list_access.h"

#include <sys/stat.h>

#include <ctime>
#include <vector>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/output_mode.h"
#include "files/save/backup_file.h"
#include "files/save/held_list.h"
#include "files/save/open_folder.h"
#include "files/save/rescue_search.h"
#include "files/save/safe_save.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "gradelist/list_name.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/lists/list_check.h"
#include "tools/list/text/list_texts.h"
#include "tools/list/text/messages.h"

namespace {

// The words for a load that failed.
std::string loadFailure(const ListRead& read) {
    if (read.error == listError::incomplete)
        return _("kwanto refuses the list (FOUT NUMMER 3): it has no students, or no separator "
                 "line after its header");
    if (read.error == listError::tooLarge)
        return read.overflow == ListOverflow::grades
                   ? _("kwanto refuses the list (FOUT NUMMER 106): more than 30 grades on a "
                       "student line")
                   : _("kwanto refuses the list (FOUT NUMMER 106): more than 40 students");
    if (read.error == dosError::fileNotFound)
        return _("there is no such list");
    return fill(_("it cannot be read (DOS error {1})"), {std::to_string(read.error)});
}

// Subject and class as the list choice gave them, from the list's name
// (gradelist/list_name.h); the writer puts them on the VAK and KLAS lines.
void nameParts(std::string_view name) {
    gradeList.fileName = name;
    ListNameParts parts;
    if (parseListFileName(fileNamePart(name), parts)) {
        gradeList.subject = parts.subject;
        gradeList.classCode = parts.classCode;
    }
}

FixedString<8> today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return dateText(static_cast<std::uint8_t>(local.tm_mday),
                    static_cast<std::uint8_t>(local.tm_mon + 1),
                    static_cast<std::uint16_t>(local.tm_year + 1900));
}

// What the command writes from the list's grades is no more open than the
// list (files/output_mode.h).
void followListMode(const std::string& name) {
    HostPath path;
    struct stat st;
    if (hostPathOf(name, PathLookup::open, path) == 0 && ::stat(path.host(), &st) == 0)
        rememberOutputSource(st, path.host());
    else
        forgetOutputSource();
}

// Whether a load tells a rescue newer than the list (tellRescuesAtLoad).
bool rescuesTold = true;

} // namespace

std::string madeAt(const struct timespec& when) {
    std::tm local{};
    ::localtime_r(&when.tv_sec, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d-%m-%Y %H:%M:%S", &local);
    return text;
}

// Changes that went to a rescue file after the list was last written, told
// with the command that shows them and the one that takes them back.
void tellNewerRescue(const std::string& name, const std::string& path) {
    static FoundRescue rescue;
    if (!newerRescue(name, rescue))
        return;
    tell(fill(_("{1}: a rescue file of {2} holds changes that the list may not have: {3}; "
                "'kwanto-list rescue {1}' shows what differs, and 'kwanto-list rescue {1} "
                "--restore {3}' takes it back"),
              {path, madeAt(rescue.made), std::string(rescue.path.view())}));
}

int loadListHere(const std::string& name, const std::string& path, bool hold, bool allowEmpty) {
    resetGradeList();
    nameParts(name);
    ListRead read = {0, ListOverflow::none};
    if (hold)
        read.error = holdListFile(name);
    if (read.error == dosError::sharingViolation) {
        const HolderNote* holder = refusedListHolder();
        if (holder != nullptr && !holder->theirs && holder->onList) {
            // A note that names someone it does not come from.
            tell(fill(_("{1}: the list is open; the holder note on it names {2} but is not "
                        "theirs: its process {3} runs as {4}. Nothing is changed"),
                      {path, holder->user, std::to_string(holder->pid), holder->writer}));
        } else if (holder != nullptr && !holder->theirs) {
            tell(fill(_("{1}: the list is open; its holder note names {2} but is not theirs: "
                        "{3} wrote it. Nothing is changed"),
                      {path, holder->user, holder->writer}));
        } else if (holder != nullptr &&
                   std::string_view(holder->program).substr(0, 11) == "kwanto-list") {
            // Another command that changes the list: it is done in a moment.
            char since[32];
            holderSince(*holder, since, sizeof since);
            tell(fill(_("{1}: another kwanto-list, of {2} on {3}, is changing the list since "
                        "{4}; try again when it is done. Nothing is changed"),
                      {path, holder->user, holder->host, since}));
        } else if (holder != nullptr) {
            char since[32];
            holderSince(*holder, since, sizeof since);
            tell(fill(_("{1}: the list is open by {2} since {3} on {4}; leave it there first. "
                        "Nothing is changed"),
                      {path, holder->user, since, holder->host}));
        } else {
            tell(fill(_("{1}: the list is open in kwanto or changed by another kwanto-list; "
                        "leave it there first. Nothing is changed"),
                      {path}));
        }
        return 1;
    }
    if (read.error == 0)
        read = readGradeListFile(name);
    if (read.error == listError::incomplete && allowEmpty && studentCount() == 0) {
        // No students: fine, if the header was complete and both separator
        // lines are there, which the check tells.
        std::string bytes, why;
        if (readListBytes(name, bytes, why) && checkList(bytes).closed)
            return 0;
    }
    if (read.error != 0) {
        if (hold)
            forgetListFile();
        tell(fill(_("{1}: {2}"), {path, loadFailure(read)}));
        return read.error == listError::incomplete || read.error == listError::tooLarge ? 1 : 2;
    }
    followListMode(name);
    // A folder where others may swap the files being written is told.
    noteOpenFolder(".");
    if (rescuesTold)
        tellNewerRescue(name, path);
    return 0;
}

void tellRescuesAtLoad(bool told) {
    rescuesTold = told;
}

int loadListBytes(const std::string& name, std::string_view bytes, const std::string& path) {
    resetGradeList();
    nameParts(name);
    ListRead read = readGradeListBytes(bytes);
    if (read.error == 0) {
        // The list handed over is the one of that name here, when there is
        // one: its outputs follow its mode; else they are the owner's alone.
        followListMode(name);
        return 0;
    }
    tell(fill(_("{1}: {2}"), {path, loadFailure(read)}));
    return read.error == listError::incomplete || read.error == listError::tooLarge ? 1 : 2;
}

bool readListBytes(const std::string& name, std::string& bytes, std::string& why) {
    HostPath path;
    // A name the lookup does not find is read as it is, for the host's reason.
    if (hostPathOf(name, PathLookup::open, path) != 0)
        return readWhole(name, bytes, why);
    return readWhole(path.host(), bytes, why);
}

int listPlaceOf(const std::string& path, ListPlace& place) {
    place = placeOf(path);
    if (isPlainFileName(place.name))
        return 0;
    tell(fill(_("{1}: not a list file name"), {path}));
    return 2;
}

int loadList(const std::string& path) {
    ListPlace place;
    if (int status = listPlaceOf(path, place))
        return status;
    InFolder in(place.dir);
    if (!enteredOrTold(in, place.dir))
        return 2;
    return loadListHere(place.name, path);
}

namespace {

// A list text as a message quotes it.
template <std::size_t N>
std::string quotedText(const FixedString<N>& text, const SourceText<N>& source) {
    // Appended in steps: GCC 12 takes "\"" + string + "\"" at -O2 for an
    // overlapping copy (-Wrestrict) and the release build fails with -Werror.
    std::string quoted(1, '"');
    quoted += fromListText(text, source);
    quoted += '"';
    return quoted;
}

// Where the list would not read back as it is, in words.
std::string differenceText(const ListDifference& d) {
    std::string n = std::to_string(d.index);
    switch (d.part) {
    case ListPart::none: break;
    case ListPart::unreadable:
        return fill(_("kwanto would refuse the file (FOUT NUMMER {1})"), {n});
    case ListPart::students:
        return fill(_("kwanto would read {1} of its {2} students"),
                    {n, std::to_string(studentCount())});
    case ListPart::works:
        return fill(_("kwanto would read {1} works, not {2}"), {n, std::to_string(workCount())});
    case ListPart::header:
        return fill(_("the {1} text {2} would read otherwise"),
                    {headerTag(d.index).view(), quotedText(headerText(d.index), headerSource(d.index))});
    case ListPart::label:
        return fill(_("the label {1} of student {2} would read otherwise"),
                    {quotedText(student(d.index).label, student(d.index).labelSource), n});
    case ListPart::name:
        return fill(_("the name {1} of student {2} would read otherwise"),
                    {quotedText(student(d.index).name, student(d.index).nameSource), n});
    case ListPart::extra:
        return fill(_("the extra {1} of student {2} would read otherwise"),
                    {quotedText(student(d.index).extra, student(d.index).extraSource), n});
    case ListPart::title:
        return fill(_("the title {1} of work {2} would read otherwise"),
                    {quotedText(work(d.index).title, work(d.index).titleSource), n});
    case ListPart::weight:
        return fill(_("the weight of work {1} would read otherwise"), {n});
    case ListPart::date:
        return fill(_("the date {1} of work {2} would read otherwise"),
                    {quotedText(work(d.index).date, work(d.index).dateSource), n});
    case ListPart::grade:
        return fill(_("grade {1} of student {2} would read otherwise"),
                    {std::to_string(d.work), n});
    }
    return "";
}

// What a save of the list would lose of the file `bytes` (what check calls
// a loss). A list that has no students yet, with both separators, loses
// nothing by getting some.
std::vector<CheckFinding> lossesOf(const std::string& bytes) {
    CheckReport report = checkList(bytes);
    bool empty = report.refusal == listError::incomplete && report.closed && report.students == 0;
    std::vector<CheckFinding> losses;
    for (const CheckFinding& f : report.findings)
        if (f.loss && !(empty && f.kind == "refused"))
            losses.push_back(f);
    return losses;
}

std::string findingPlace(const std::string& shownPath, const CheckFinding& f) {
    return f.line > 0 ? shownPath + ":" + std::to_string(f.line) : shownPath;
}

} // namespace

int saveList(const std::string& shownPath, SaveChoice choice) {
    FixedString<8> date = today();
    std::uint8_t gate = checkListWrite(date);
    if (gate == listError::notAsMeant) {
        tell(fill(_("{1}: the list is not written, since kwanto would not read it back as it "
                    "is: {2}. Nothing is changed"),
                  {shownPath, differenceText(lastListDifference())}));
        return 1;
    }
    if (gate != 0) {
        tell(fill(_("{1}: the list cannot be written (DOS error {2}); the old file is as it was"),
                  {shownPath, std::to_string(gate)}));
        return 2;
    }
    // What the list holds now and the save would lose: refused unless forced.
    std::string now, why;
    bool exists = !choice.newFile && readListBytes(std::string(gradeList.fileName.view()), now, why);
    std::vector<CheckFinding> losses = exists ? lossesOf(now) : std::vector<CheckFinding>{};
    if (!losses.empty() && !choice.force) {
        tell(fill(_("{1}: writing the list would lose what it holds now, so nothing is changed "
                    "(--force writes it all the same and keeps the list as it was as its .BAK):"),
                  {shownPath}));
        for (const CheckFinding& f : losses)
            tell(findingPlace(shownPath, f) + ": " + f.text);
        return 1;
    }
    for (const CheckFinding& f : losses)
        tell(fill(_("{1}: lost with --force: {2}"), {findingPlace(shownPath, f), f.text}));
    // A .BAK that still holds what an earlier write lost is not written over
    // by a write that loses nothing.
    char backup[256];
    std::string old;
    bool keepOldBackup =
        exists && losses.empty() &&
        backupNameOf(gradeList.fileName.view(), backup, sizeof backup) &&
        readListBytes(backup, old, why) && old != now && !lossesOf(old).empty();
    if (keepOldBackup)
        leaveBackupAtNextSave();
    if (choice.newFile)
        createOnlyAtNextSave();
    std::uint8_t e = writeGradeListFile(gradeList.fileName, date);
    if (e == dosError::fileExists && choice.newFile) {
        tell(fill(_("{1}: a file of that name was made meanwhile; it is left as it is and "
                    "nothing is written"),
                  {shownPath}));
        return 1;
    }
    if (e != 0 && lastSaveNotes().nameChanged) {
        tell(fill(_("{1}: someone else renamed or replaced a file in the list's folder while the "
                    "list was written (DOS error {2}), so nothing is changed by this command; the "
                    "list's name may now lead to another file"),
                  {shownPath, std::to_string(e)}));
        return 2;
    }
    if (e != 0) {
        tell(fill(_("{1}: the list cannot be written (DOS error {2}); the old file is as it was"),
                  {shownPath, std::to_string(e)}));
        return 2;
    }
    // The save keeps the list as it was as its .BAK, one generation.
    const SaveNotes& notes = lastSaveNotes();
    if (notes.backupLeft)
        tell(fill(_("{1}: {2} still holds what an earlier write of the list lost: it is kept as "
                    "it is, and no new .BAK is made"),
                  {shownPath, notes.backupName}));
    else if (notes.backupName[0] != '\0' && notes.backupError != 0)
        tell(fill(_("{1}: the previous version could not be kept as {2} (DOS error {3})"),
                  {shownPath, notes.backupName, std::to_string(notes.backupError)}));
    if (notes.inPlace)
        tell(fill(_("{1}: the folder takes no new file, so the list was written in place, after a "
                    "copy of the old one in {2}"),
                  {shownPath, notes.oldCopy.view()}));
    return 0;
}
