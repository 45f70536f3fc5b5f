#pragma once
// The settings of the platform layer, which stands in for the palmtop's BIOS
// and DOS: drive C:, the printer, the report's character set, and the header
// texts that a new list starts with. Each comes from the environment where a
// variable is set, else from the user's configuration file
// ($XDG_CONFIG_HOME/kwanto/kwanto.conf, ~/.config/kwanto/kwanto.conf), else
// from the system's (kwanto/kwanto.conf in each folder of XDG_CONFIG_DIRS,
// an earlier folder's keys winning over a later one's, and below them all
// /etc/kwanto/kwanto.conf).
//
// A configuration file holds "key = value" lines, blank lines and lines
// that start with '#'; blanks around the key and the value do not count.
// The reader is strict, as an administrator wants to know at once: an
// unknown key, a key given twice, a line without '=' or without a value, a
// character set it does not know, a drive C: that is not an absolute path
// (or ~/...) or a control character is an error that names the file and the
// line, and the command then does not start. In the system's files, which
// one administrator writes for every teacher, an unknown key, a key given
// twice (the first stays) and a file that cannot be read (mode 0600) are
// skipped instead and kept as notes (tellSettingsNotes), so that one slip
// cannot stop the school; a wrong value of a known key still stops.
// checkPlatformSettings lists every problem of every layer.
//
// Nothing is allocated: the values live in fixed buffers.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

enum class Setting : unsigned char {
    driveC,         // drive_c        KWANTO_DRIVE_C
    printer,        // printer        KWANTO_PRN
    reportCharset,  // report_charset KWANTO_PRN_CHARSET
    school,         // school         (the option --school of kwanto-list new)
    course,         // course         (--course)
    teacher,        // teacher        (--teacher)
    // The names of subjects beyond the built-in ones (tools/list/class/subject_names.h).
    subjectNames, // subject_names
    // The promotion norm of kwanto-list overview, which has options of the same names.
    normMaxShortfall,     // norm_max_shortfall
    normMinAverage,       // norm_min_average
    normCore,             // norm_core
    normCoreMaxShortfall, // norm_core_max_shortfall
};

// The values of the promotion norm, as the files and kwanto-list's options
// take them: shortfall points a whole number 0 to 99; an average 1 to 10 with
// at most two decimals after a point or a comma ("5,5"), in hundredths; core
// subjects' codes of one or two letters or digits, apart by blanks or commas
// ("NE EN WI"). The subjects' names "CODE:Name" separated by commas
// ("NT:Natuurkunde, LV:Levensbeschouwing").
bool parseShortfallPoints(std::string_view text, unsigned& points);
bool parseAverageLimit(std::string_view text, int& hundredths);
bool validSubjectCodes(std::string_view text);
bool validSubjectNames(std::string_view text);

// Reads the configuration files, the least important first, so that each
// overrides the one before: /etc/kwanto/kwanto.conf, the folders of
// XDG_CONFIG_DIRS from the last to the first (/etc/xdg when it is not set),
// the user's. A file that is not there is no error. False with the message,
// in the user's language, in `why`.
bool loadPlatformSettings(std::string& why);

// Tells what the last loadPlatformSettings skipped in the system's files,
// one line each on `to` ("PROGRAM: FILE:LINE: what; the line is skipped"),
// a few at most and then how many more. Told before a screen is taken.
void tellSettingsNotes(const char* program, std::FILE* to);

// --check-config: reads every layer as loadPlatformSettings does, and writes
// every problem to `out`, one line each with its file and line ("FILE:LINE:
// what"; a value of the environment by its variable), or one line that says
// there is none and which files were read. Gives the exit status: 0 without
// a problem, else 2. The settings read are kept as a load keeps them.
int checkPlatformSettings(const char* program, std::FILE* out);

// Reads one more file on top of what was read (a test's), strictly, as the
// user's own. False with the message in `why`; a file that is not there is
// no error.
bool readSettingsFile(const char* path, std::string& why);

// Forgets what the files said.
void clearPlatformSettings();

// The setting: its environment variable when set and not empty, else the
// value of the files, else nullptr (the caller's default). A value of "~/..."
// for drive C: is taken in the home folder.
const char* platformSetting(Setting setting);

// Where the value of a setting came from, for kwanto-printer's report: the
// environment variable's name, the file's path, or nullptr for the default.
const char* platformSettingSource(Setting setting);
