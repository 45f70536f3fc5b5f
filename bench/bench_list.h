#pragma once
// What the benchmarks work on: the largest grade list the program writes, the
// key script of a whole session over it, and a scratch directory that holds
// the list files and the printer settings for the runs.

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// The subject and class of the benchmark lists: "KL" + subject + class.
inline constexpr std::string_view subject = "WI";
inline constexpr std::string_view classCode = "4A_";
inline constexpr std::string_view fileName = "KLWI4A_.SDF";
// The same list with student 1's first grade empty, for the terminal steps.
inline constexpr std::string_view terminalClassCode = "4B_";
inline constexpr std::string_view terminalFileName = "KLWI4B_.SDF";
// The largest list in UTF-8, with letters beyond ASCII in every text, some of
// them letters that code page 437 lacks.
inline constexpr std::string_view utf8ClassCode = "4U_";
inline constexpr std::string_view utf8FileName = "KLWI4U_.SDF";
// Where the report of the session goes (a file beside the lists).
inline constexpr std::string_view reportName = "REPORT.TXT";

// The grade that the largest list holds for student s and work w: every cell
// is filled, with 10..100.
std::uint8_t largestGrade(std::uint8_t s, std::uint8_t w);

// Fills the grade list in memory with the largest list: 40 students and 30
// works, every text at its full width, every cell filled.
void fillLargestList();

// A scratch directory: made empty, with C/SYSTEM/PERMDATA.DAT sending the
// report to reportName, both list files written by the program's own save,
// and KWANTO_DRIVE_C set for it. The current directory is left as it was.
// Returns false (with a line on standard error) when something fails.
bool prepareScratch(const std::string& dir);

// Writes the largest list as `name` in the current directory through the
// program's save; false when the save failed.
bool writeLargestList(std::string_view name, bool firstCellEmpty = false);

// Writes the largest list as `name` in UTF-8 in the current directory: the
// program's save of the largest list with every 'a' of its texts written as
// ş and every 'e' as ë (one character each, so every text keeps its width);
// false when it could not be written.
bool writeLargestUtf8List(std::string_view name);

// The keys of a whole session as the terminal sends them (\r for Enter,
// ESC [ B for Down): banner, list choice, and for every work menu choice 3,
// the work picked, a grade typed into each of the 40 cells and Enter, the
// replacements answered; then the report printed, the list left and saved.
std::string sessionKeys();

// What the session leaves in cell (s, w) of the list in memory.
std::uint8_t gradeAfterSession(std::uint8_t s, std::uint8_t w);

// Terminal bytes turned into the scripted host's key text ("\r" -> {Enter},
// ESC [ B -> {Down}, ESC [ A -> {Up}, '{' -> {LBrace}).
std::string scriptFromTerminalKeys(std::string_view keys);

} // namespace bench
