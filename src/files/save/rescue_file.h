#pragma once
// The files of the rescue folder (files/save/rescue_path.h): a rescue file takes
// the first free name of its list there, never replacing another; a rescue
// copy of a list's old file is made there before the list is written over in
// place.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/dos_paths.h"
#include "files/save/rescue_path.h"

// The name a rescue file of a list is made from (rescueFileName).
struct RescueName {
    char text[64];
    std::size_t length = 0;
    // False when it does not fit.
    bool assign(std::string_view a, std::string_view b = {});
    std::string_view view() const { return {text, length}; }
};

// The rescue folder at `place` for the list `listName` (a DOS name), made
// where it is missing: for the state folder the first of rescueFolderChoice
// that is a private folder; beside the list its own folder, where `name` is
// hidden and has the extension .rescue (".KLNE3B_.rescue"); for the shared
// temporary place the user's folder under /var/tmp. `name` is the name that
// the rescue file is made from. 0 or errno (of the first folder that failed).
int openRescueFolder(HostPath& folder, std::string_view listName, RescueName& name,
                     RescuePlace place);

// Gives the synced hidden file `temp` (`mine`: its status as it was made)
// the first free rescue name of the list `listName` in `folder`, never
// replacing a file, and only while each name leads to that file
// (files/save/hidden_file.h: renameHiddenFile). 0 or errno (EBUSY: a name
// led elsewhere); `final` holds the name taken, and `temp` is empty once it
// is taken.
int takeFreeRescueName(HostPath& temp, const struct stat& mine, const HostPath& folder,
                       std::string_view listName, HostPath& final);

// A copy of the open file `source` in the rescue folder, synced, named after
// the list `listName` (a name without folders), in the first of the rescue
// places that takes it; 0 or the DOS error of the first place. `copy` names
// it.
std::uint8_t rescueCopy(int source, std::string_view listName, HostPath& copy);
