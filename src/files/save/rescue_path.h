#pragma once
// Where a grade list goes that could not be written to its own file: the
// rescue folder of the user's state, $XDG_STATE_HOME/kwanto/rescue, or
// ~/.local/state/kwanto/rescue when XDG_STATE_HOME is not set (or not an
// absolute path, which the XDG rules tell programs to ignore) or that folder
// cannot be used; when that cannot take it either (a full or over-quota home),
// beside the list itself under a hidden name that ends in .rescue, and last a
// folder of the user's own under /var/tmp, which survives a restart. A rescue
// file is named after the list with the date and time of the rescue, so that
// rescues never replace one another and sort by time.

#include <cstddef>
#include <ctime>
#include <string_view>

// The rescue folder from the environment (HOME, else the user database for
// the home folder). False when no folder is known or the path does not fit
// in `capacity` bytes with its ending 0.
bool rescueFolder(char* out, std::size_t capacity);
// The rescue folders in the order they are tried when one cannot be used:
// 0 the one of XDG_STATE_HOME (when it is set, absolute), then the one in the
// home folder. False past the last.
bool rescueFolderChoice(unsigned which, char* out, std::size_t capacity);

// The places a rescue is tried in, in this order, each when the one before
// could not take it.
enum class RescuePlace : unsigned char { stateFolder, besideList, sharedTemp };
constexpr RescuePlace rescuePlaces[] = {RescuePlace::stateFolder, RescuePlace::besideList,
                                        RescuePlace::sharedTemp};

// The user's own rescue folder under /var/tmp, "/var/tmp/kwanto-<uid>". False
// when it does not fit.
bool tempRescueFolder(char* out, std::size_t capacity);

// Makes that folder where it is missing, for the user alone (0700), and
// checks what the name holds then without following a link: a folder of this
// user, open to no one else. /var/tmp is everyone's, so another account may
// have put anything under that name first. 0, or the errno (EACCES for a name
// that is not such a folder).
int makeTempRescueFolder(const char* path);

// A folder that may hold rescue files: a folder of this user, open to no one
// else (grades are private, and a folder that others may write can hand
// them a file of ours), which we may write.
bool privateFolder(const char* path);

// The name of a rescue file of the list file `listName` made at local time
// `when`: the list's name with the date and time before its extension,
// "KLNE3B_-2026-12-22_07-45-12.SDF"; try 2 and later add "-2", "-3", ...
// for a name that is taken. False when it does not fit.
bool rescueFileName(std::string_view listName, const std::tm& when, unsigned attempt, char* out,
                    std::size_t capacity);

// Makes the folder `path` with the folders above it that are missing, each
// new one readable by the user only (grades are private). 0, or the errno of
// the failure.
int makeFolders(const char* path);
