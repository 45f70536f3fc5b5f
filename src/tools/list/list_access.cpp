#include "tools/list/list_access.h"

#include <sys/stat.h>

#include <ctime>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/output_mode.h"
#include "files/save/held_list.h"
#include "files/save/safe_save.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/command_files.h"
#include "tools/list/list_check.h"
#include "tools/list/messages.h"

namespace {

// The words for a load that failed.
std::string loadFailure(const ListRead& read) {
    if (read.error == listError::incomplete)
        return "kwanto refuses the list (FOUT NUMMER 3): it has no students, or no separator "
               "line after its header";
    if (read.error == listError::tooLarge)
        return std::string("kwanto refuses the list (FOUT NUMMER 106): more than ") +
               (read.overflow == ListOverflow::grades ? "30 grades on a student line"
                                                      : "40 students");
    if (read.error == dosError::fileNotFound)
        return "there is no such list";
    return "it cannot be read (DOS error " + std::to_string(read.error) + ")";
}

// Subject and class as the list choice gave them, from the name "KL" +
// subject + class + ".SDF"; the writer puts them on the VAK and KLAS lines.
void nameParts(std::string_view name) {
    gradeList.fileName = name;
    FixedString<50> upper = fileNamePart(name);
    if (upper.size() == 11 && upper.view().substr(0, 2) == "KL" &&
        upper.view().substr(7) == ".SDF") {
        gradeList.subject = upper.view().substr(2, 2);
        gradeList.classCode = upper.view().substr(4, 3);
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
        rememberOutputSource(st);
    else
        forgetOutputSource();
}

} // namespace

int loadListHere(const std::string& name, const std::string& path, bool hold, bool allowEmpty) {
    resetGradeList();
    nameParts(name);
    ListRead read = {0, ListOverflow::none};
    if (hold)
        read.error = holdListFile(name);
    if (read.error == dosError::sharingViolation) {
        if (const HolderNote* holder = refusedListHolder()) {
            char since[32];
            holderSince(*holder, since, sizeof since);
            tell(fill(_("{1}: the list is open by {2} since {3} on {4}; leave it there first. "
                        "Nothing is changed"),
                      {path, holder->user, since, holder->host}));
        } else {
            tell(path + ": the list is open in kwanto; leave it there first. Nothing is changed");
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
        tell(path + ": " + loadFailure(read));
        return read.error == listError::incomplete || read.error == listError::tooLarge ? 1 : 2;
    }
    followListMode(name);
    return 0;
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
    tell(path + ": not a list file name");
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

int saveList(const std::string& shownPath) {
    std::uint8_t e = writeGradeListFile(gradeList.fileName, today());
    if (e != 0) {
        tell(shownPath + ": the list cannot be written (DOS error " + std::to_string(e) +
             "); the old file is as it was");
        return 2;
    }
    // The save keeps the list as it was as its .BAK, one generation.
    const SaveNotes& notes = lastSaveNotes();
    if (notes.backupName[0] != '\0' && notes.backupError != 0)
        tell(shownPath + ": the previous version could not be kept as " + notes.backupName +
             " (DOS error " + std::to_string(notes.backupError) + ")");
    if (notes.inPlace)
        tell(shownPath + ": the folder takes no new file, so the list was written in place, "
             "after a copy of the old one in " + std::string(notes.oldCopy.view()));
    return 0;
}
