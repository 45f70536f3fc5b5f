#pragma once
// The files that a report must never overwrite: the grade lists, their
// previous versions and the palmtop's printer settings. A report sent there by
// a setting (KWANTO_PRN as a path, or the output named in the settings file)
// would empty the file and fill it with the report.
//
// They are known by name, whatever the letter case: KL*.SDF a grade list,
// KL*.BAK the previous version of one (files/list_names.h), PERMDATA.DAT the
// settings file. A name that leads to one of them by a symbolic link or a
// hard link is known by the file it leads to: by that file's name, or as the
// same file (device and inode) as the list read last or the settings file
// read last (looked up by their names at the time of the check), or as a list
// or previous version beside it or in the current directory.

#include <string_view>

enum class KeptFile { none, gradeList, previousVersion, settingsFile };

// What the last part of a path says the file is.
KeptFile keptFileByName(std::string_view name);

// Why a report may not go there, for messages: "a grade list", "the previous
// version of a grade list", "the printer settings file"; "" for none. In
// English, marked for the message catalogue: gettext() translates it.
std::string_view keptFileReason(KeptFile kind);

// The file layer remembers the DOS names of the list it read last and of the
// settings file it read last; an empty name forgets.
void rememberKeptFile(KeptFile kind, std::string_view dosName);

// Whether the host path is a symbolic link that leads nowhere: no writer
// follows one to make the file it names.
bool danglingLink(const char* hostPath);

// Whether the host path is a symbolic link that no writer follows: one made
// by another account than the user, in a folder that is not that account's
// own (the kernel's rule for links in sticky folders, for every folder). In
// a class folder that colleagues may write, a link that one of them put
// there would otherwise send the user's write to any file the user may
// write.
bool foreignLink(const char* hostPath);

// What a report written to this host path would overwrite.
KeptFile keptFileAt(const char* hostPath);

// keptFileAt, and also a grade list or previous version in the folder `dir`
// (a host path) that the path leads to by a link: for an output of a
// command whose list is in another folder than the output.
KeptFile keptFileAtBeside(const char* hostPath, const char* dir);
