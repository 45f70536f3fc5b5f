#pragma once
// The lines that an administrator finds in the system log (syslog(3), so the
// journal has them too): what became of a list that could not be written as
// asked, and who was refused a list held by whom. One line per event, at the
// facility LOG_USER, under the ident of the program that logs it. A line
// names lists, folders and accounts, never a student nor a grade: the log is
// read by others than the teacher.

#include <cstdint>
#include <string_view>

// The ident of every line from now on: "kwanto", "kwanto-list",
// "kwanto-printer". Called once at the start; before it, lines go out under
// the program's name as syslog(3) takes it.
void openSystemLog(const char* ident);

// A save of the file `name` (a DOS name in the current folder, or a host
// path) failed with the DOS error `dosError` (and errno `hostError`, 0 when
// none is known).
void logFailedSave(std::string_view name, std::uint8_t dosError, int hostError);
// A write of the list `name` was refused before anything was touched, as its
// bytes would not read back as the list is: `what` says which part, without
// its text ("the label of student 3").
void logRefusedWrite(std::string_view name, const char* what);
// The changes to the list `name` went to the rescue file `path`.
void logRescue(std::string_view name, std::string_view path);
// The changes to the list `name` could not be kept anywhere (DOS error of
// the first rescue place, and its errno).
void logKeptNowhere(std::string_view name, std::uint8_t dosError, int hostError);
// This account was refused the list `name`, which the account `holder`
// holds (its process `pid` on `host`; empty texts where no note tells).
void logRefusedLock(std::string_view name, std::string_view holder, long pid,
                    std::string_view host);
// The rescue file `path` was taken back into the list `name`.
void logRescueRestored(std::string_view name, std::string_view path);
