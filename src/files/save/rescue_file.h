#pragma once
// The files of the rescue folder (files/save/rescue_path.h): a rescue file takes
// the first free name of its list there, never replacing another; a rescue
// copy of a list's old file is made there before the list is written over in
// place.

#include <cstdint>
#include <string_view>

#include "files/dos_paths.h"

// The rescue folder, made where it is missing; 0 or errno.
int openRescueFolder(HostPath& folder);

// Gives the synced hidden file `temp` the first free rescue name of the list
// `listName` in `folder`, never replacing a file. 0 or errno; `final` holds
// the name taken, and `temp` is empty once it is taken.
int takeFreeRescueName(HostPath& temp, const HostPath& folder, std::string_view listName,
                       HostPath& final);

// A copy of the open file `source` in the rescue folder, synced, named after
// the list `listName` (a name without folders); 0 or the DOS error. `copy`
// names it.
std::uint8_t rescueCopy(int source, std::string_view listName, HostPath& copy);
