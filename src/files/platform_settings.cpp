#include "files/platform_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "files/charset.h"
#include "i18n/messages.h"

namespace {

constexpr std::size_t settingCount = 11;
constexpr std::size_t valueCapacity = 1024;
constexpr std::size_t pathCapacity = 4096;
// A configuration file is a few lines; a bigger one is no configuration.
constexpr std::size_t fileCapacity = 64 * 1024;

struct Known {
    std::string_view key;
    const char* variable; // nullptr: no environment variable
};

constexpr Known known[settingCount] = {
    {"drive_c", "KWANTO_DRIVE_C"},
    {"printer", "KWANTO_PRN"},
    {"report_charset", "KWANTO_PRN_CHARSET"},
    {"school", nullptr},
    {"course", nullptr},
    {"teacher", nullptr},
    {"subject_names", nullptr},
    {"norm_max_shortfall", nullptr},
    {"norm_min_average", nullptr},
    {"norm_core", nullptr},
    {"norm_core_max_shortfall", nullptr},
};

// "drive_c, printer, ...": the keys a file may hold, for the message.
std::string knownKeys() {
    std::string keys;
    for (const Known& k : known) {
        if (!keys.empty())
            keys += ", ";
        keys += k.key;
    }
    return keys;
}

struct Value {
    bool set;
    char text[valueCapacity];
    char file[pathCapacity]; // the file it came from
};

Value values[settingCount];

// The file's bytes (static: nothing is allocated).
char fileBytes[fileCapacity + 1];

// Whose file it is: the system's (/etc/kwanto and XDG_CONFIG_DIRS), which one
// administrator writes for every teacher, or the teacher's own.
enum class Layer { system, user };

// What was skipped in the system's files, one line each, for the command to
// tell; those past the table are counted.
constexpr std::size_t maxNotes = 8;
char notes[maxNotes][pathCapacity + 512];
std::size_t noteCount = 0, notesLeftOut = 0;

// A check of the settings (checkPlatformSettings): every problem is written
// here and the reading goes on; the files read are gathered for its summary.
std::FILE* checkOut = nullptr;
unsigned problemCount = 0;
char filesRead[pathCapacity];

// A line from a file in a message: its control characters as '?', so that
// nothing in a file reaches the terminal as an escape sequence.
void writeShown(const char* line, std::FILE* to) {
    for (const char* c = line; *c != '\0'; ++c)
        std::fputc(static_cast<unsigned char>(*c) < 32 || *c == 127 ? '?' : *c, to);
    std::fputc('\n', to);
}

// What is done with a problem found in a file. In a check it is written out
// and the reading goes on without the line. In the system's files an
// unknown key, a key given twice and a file that cannot be read (`skipped`,
// the line that says so) are noted and passed over, so that one line of the
// administrator's cannot stop every teacher. Anything else stops the
// command, `why` saying what. True: go on without the line (or the file).
bool goOn(Layer layer, const std::string& problem, const char* skipped, std::string& why) {
    if (checkOut != nullptr) {
        writeShown(problem.c_str(), checkOut);
        ++problemCount;
        return true;
    }
    if (layer == Layer::system && skipped != nullptr) {
        if (noteCount < maxNotes) {
            std::string line = fill(skipped, {problem});
            std::size_t n = line.size() < sizeof notes[0] ? line.size() : sizeof notes[0] - 1;
            std::memcpy(notes[noteCount], line.data(), n);
            notes[noteCount++][n] = '\0';
        } else {
            ++notesLeftOut;
        }
        return true;
    }
    why = problem;
    return false;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is dropped at the end alone, so a file with CR LF line ends reads like
    // one with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string lineError(const char* path, unsigned line, const std::string& what) {
    return fill(_("{1}:{2}: {3}"), {path, std::to_string(line), what});
}

// Checks one value of a known key; "" or what is wrong with it.
std::string valueProblem(std::size_t k, std::string_view value) {
    for (char c : value)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return _("a value cannot hold a control character");
    if (value.size() >= valueCapacity)
        return fill(_("the value is longer than {1} characters"),
                    {std::to_string(valueCapacity - 1)});
    if (known[k].key == "report_charset") {
        Charset c;
        if (!charset::parseCharsetName(value, c))
            return fill(_("report_charset must be cp437 or utf-8, not '{1}'"), {value});
    }
    bool header = known[k].key == "school" || known[k].key == "course" || known[k].key == "teacher";
    if (header && value.find(',') != std::string_view::npos)
        return fill(_("{1}: a list's text cannot hold a comma"), {known[k].key});
    if (known[k].key == "drive_c" && value.front() != '/' && value.substr(0, 2) != "~/")
        return fill(_("drive_c must be an absolute path or start with ~/, not '{1}'"), {value});
    unsigned points = 0;
    int hundredths = 0;
    if ((known[k].key == "norm_max_shortfall" || known[k].key == "norm_core_max_shortfall") &&
        !parseShortfallPoints(value, points))
        return fill(_("{1} must be a whole number of points 0 to 99, not '{2}'"),
                    {known[k].key, value});
    if (known[k].key == "norm_min_average" && !parseAverageLimit(value, hundredths))
        return fill(_("norm_min_average must be a grade 1 to 10 with at most two decimals, "
                      "not '{1}'"),
                    {value});
    if (known[k].key == "norm_core" && !validSubjectCodes(value))
        return fill(_("norm_core must be subject codes of one or two letters or digits, "
                      "such as 'NE EN WI', not '{1}'"),
                    {value});
    if (known[k].key == "subject_names" && !validSubjectNames(value))
        return fill(_("subject_names must be CODE:Name pairs separated by commas, such as "
                      "'NT:Natuurkunde, LV:Levensbeschouwing', not '{1}'"),
                    {value});
    return "";
}

// The file's bytes in fileBytes. False when it cannot be read: `why` says so
// (and the reading stops), or the file is skipped (readable false).
bool readFile(const char* path, Layer layer, std::size_t& length, bool& readable,
              std::string& why) {
    readable = false;
    const char* skipped = _("{1}; the file is skipped");
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Not there, or in a folder we may not look into (a HOME that is
        // not ours): no file. One that is there and may not be read is told.
        struct stat st;
        if (errno == ENOENT || errno == ENOTDIR || (errno == EACCES && ::stat(path, &st) != 0)) {
            length = 0;
            return true;
        }
        return goOn(layer, fill(_("{1}: {2}"), {path, std::strerror(errno)}), skipped, why);
    }
    length = 0;
    for (;;) {
        ssize_t n = ::read(fd, fileBytes + length, fileCapacity + 1 - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return goOn(layer, fill(_("{1}: {2}"), {path, std::strerror(e)}), skipped, why);
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
        if (length > fileCapacity) {
            ::close(fd);
            return goOn(layer,
                        fill(_("{1}: larger than {2} bytes: not a configuration file"),
                             {path, std::to_string(fileCapacity)}),
                        nullptr, why);
        }
    }
    ::close(fd);
    readable = true;
    return true;
}

bool isCodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

bool parseShortfallPoints(std::string_view text, unsigned& points) {
    text = trimmed(text);
    if (text.empty() || text.size() > 2)
        return false;
    points = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        points = points * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

bool parseAverageLimit(std::string_view text, int& hundredths) {
    text = trimmed(text);
    std::size_t mark = text.find_first_of(".,");
    std::string_view whole = text.substr(0, mark);
    std::string_view decimals = mark == std::string_view::npos ? "" : text.substr(mark + 1);
    if (whole.empty() || whole.size() > 2 || decimals.size() > 2 ||
        (mark != std::string_view::npos && decimals.empty()))
        return false;
    int value = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    value *= 100;
    int scale = 10;
    for (char c : decimals) {
        if (c < '0' || c > '9')
            return false;
        value += (c - '0') * scale;
        scale /= 10;
    }
    if (value < 100 || value > 1000)
        return false;
    hundredths = value;
    return true;
}

bool validSubjectCodes(std::string_view text) {
    std::size_t codes = 0, run = 0;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            run = 0;
            continue;
        }
        if (!isCodeCharacter(c) || ++run > 2)
            return false;
        if (run == 1)
            ++codes;
    }
    return codes > 0;
}

bool validSubjectNames(std::string_view text) {
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view pair = trimmed(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        std::size_t colon = pair.find(':');
        if (colon == std::string_view::npos)
            return false;
        std::string_view code = trimmed(pair.substr(0, colon));
        std::string_view name = trimmed(pair.substr(colon + 1));
        if (code.empty() || code.size() > 2 || name.empty() || name.size() > 40)
            return false;
        for (char c : code)
            if (!isCodeCharacter(c))
                return false;
    }
    return true;
}

namespace {

// Adds the path to the check's list of the files read.
void noteFileRead(const char* path) {
    std::size_t used = std::strlen(filesRead), n = std::strlen(path);
    if (used + n + 3 > sizeof filesRead)
        return;
    if (used > 0) {
        std::memcpy(filesRead + used, ", ", 2);
        used += 2;
    }
    std::memcpy(filesRead + used, path, n + 1);
}

// Reads one file of the layer on top of what was read before.
bool readLayer(const char* path, Layer layer, std::string& why) {
    std::size_t length = 0;
    bool readable = false;
    if (!readFile(path, layer, length, readable, why))
        return false;
    if (!readable)
        return true;
    if (checkOut != nullptr)
        noteFileRead(path);
    const char* lineSkipped = _("{1}; the line is skipped");
    bool seen[settingCount] = {};
    std::string_view text(fileBytes, length);
    unsigned number = 0;
    // What the file says is taken only when all of it is right (but for the
    // lines a system's file skips).
    static Value taken[settingCount];
    while (!text.empty()) {
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            if (!goOn(layer,
                      lineError(path, number, _("a line must be 'key = value' or start with #")),
                      nullptr, why))
                return false;
            continue;
        }
        std::string_view key = trimmed(line.substr(0, eq));
        std::string_view value = trimmed(line.substr(eq + 1));
        std::size_t k = 0;
        while (k < settingCount && known[k].key != key)
            ++k;
        if (k == settingCount) {
            if (!goOn(layer,
                      lineError(path, number,
                                fill(_("unknown key '{1}' (known: {2})"), {key, knownKeys()})),
                      lineSkipped, why))
                return false;
            continue;
        }
        if (seen[k]) {
            // The first stays: the administrator's later line is the slip.
            if (!goOn(layer, lineError(path, number, fill(_("'{1}' is given twice"), {key})),
                      lineSkipped, why))
                return false;
            continue;
        }
        if (value.empty()) {
            if (!goOn(layer, lineError(path, number, fill(_("'{1}' has no value"), {key})), nullptr,
                      why))
                return false;
            continue;
        }
        if (std::string problem = valueProblem(k, value); !problem.empty()) {
            if (!goOn(layer, lineError(path, number, problem), nullptr, why))
                return false;
            continue;
        }
        seen[k] = true;
        std::memcpy(taken[k].text, value.data(), value.size());
        taken[k].text[value.size()] = '\0';
    }
    std::size_t pathLength = std::strlen(path);
    for (std::size_t k = 0; k < settingCount; ++k) {
        if (!seen[k])
            continue;
        values[k].set = true;
        std::memcpy(values[k].text, taken[k].text, std::strlen(taken[k].text) + 1);
        std::size_t n = pathLength < pathCapacity ? pathLength : pathCapacity - 1;
        std::memcpy(values[k].file, path, n);
        values[k].file[n] = '\0';
    }
    return true;
}

} // namespace

bool readSettingsFile(const char* path, std::string& why) {
    return readLayer(path, Layer::user, why);
}

void clearPlatformSettings() {
    for (Value& v : values)
        v.set = false;
    noteCount = notesLeftOut = 0;
}

bool loadPlatformSettings(std::string& why) {
    clearPlatformSettings();
    char path[pathCapacity];
    if (!readLayer("/etc/kwanto/kwanto.conf", Layer::system, why))
        return false;
    // XDG_CONFIG_DIRS lists the most important folder first: read from the
    // last, so that the first overrides the others.
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg";
    while (!list.empty()) {
        std::size_t colon = list.rfind(':');
        std::string_view dir = colon == std::string_view::npos ? list : list.substr(colon + 1);
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(0, colon);
        // Only absolute folders count, as the XDG rules say.
        if (dir.empty() || dir.front() != '/' || dir.size() + 32 > sizeof path)
            continue;
        std::memcpy(path, dir.data(), dir.size());
        std::memcpy(path + dir.size(), "/kwanto/kwanto.conf", 20);
        if (!readLayer(path, Layer::system, why))
            return false;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    int n = -1;
    if (config != nullptr && config[0] == '/')
        n = std::snprintf(path, sizeof path, "%s/kwanto/kwanto.conf", config);
    else if (home != nullptr && home[0] == '/')
        n = std::snprintf(path, sizeof path, "%s/.config/kwanto/kwanto.conf", home);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof path && !readLayer(path, Layer::user, why))
        return false;
    return true;
}

void tellSettingsNotes(const char* program, std::FILE* to) {
    for (std::size_t i = 0; i < noteCount; ++i) {
        std::fprintf(to, "%s: ", program);
        writeShown(notes[i], to);
    }
    if (notesLeftOut > 0)
        std::fprintf(to, "%s\n",
                     fill(_("{1}: {2} more lines of the system's settings were skipped; "
                            "{1} --check-config lists them"),
                          {program, std::to_string(notesLeftOut)})
                         .c_str());
    std::fflush(to);
}

namespace {

// The setting's variable where the environment gives it a value, which
// goes before any file's.
const char* givenVariable(std::size_t k) {
    const char* variable = known[k].variable;
    if (variable == nullptr)
        return nullptr;
    const char* v = std::getenv(variable);
    return v != nullptr && *v != '\0' ? variable : nullptr;
}

} // namespace

// The result lies in the environment or in static storage: do not free it, and copy it if it has
// to outlive a later load, a change of the environment or, for an expanded drive_c, the next
// lookup.
const char* platformSetting(Setting setting) {
    auto k = static_cast<std::size_t>(setting);
    if (const char* variable = givenVariable(k))
        return std::getenv(variable);
    if (!values[k].set)
        return nullptr;
    // "~/C" is the user's own folder C.
    if (setting == Setting::driveC && values[k].text[0] == '~') {
        static char expanded[pathCapacity];
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return nullptr;
        // text + 1 skips the '~' and keeps the slash: "/home/u" and "~/C" give "/home/u/C".
        int n = std::snprintf(expanded, sizeof expanded, "%s%s", home, values[k].text + 1);
        return n > 0 && static_cast<std::size_t>(n) < sizeof expanded ? expanded : nullptr;
    }
    return values[k].text;
}

const char* platformSettingSource(Setting setting) {
    auto k = static_cast<std::size_t>(setting);
    // The same order as in platformSetting, so the source named is the one that takes precedence
    // there.
    if (const char* variable = givenVariable(k))
        return variable;
    return values[k].set ? values[k].file : nullptr;
}

int checkPlatformSettings(const char* program, std::FILE* out) {
    checkOut = out;
    problemCount = 0;
    filesRead[0] = '\0';
    std::string why;
    loadPlatformSettings(why);
    // The environment's values by the files' rules: a wrong one would be
    // passed over where it is used.
    for (std::size_t k = 0; k < settingCount; ++k) {
        const char* variable = givenVariable(k);
        if (variable == nullptr)
            continue;
        if (std::string problem = valueProblem(k, std::getenv(variable)); !problem.empty()) {
            writeShown(fill(_("{1} (in the environment): {2}"), {variable, problem}).c_str(), out);
            ++problemCount;
        }
    }
    checkOut = nullptr;
    if (problemCount == 0)
        std::fprintf(
            out, "%s\n",
            (filesRead[0] == '\0'
                 ? fill(_("{1}: the settings have no problem (no configuration file "
                          "is there)"),
                        {program})
                 : fill(_("{1}: the settings have no problem (read: {2})"), {program, filesRead}))
                .c_str());
    std::fflush(out);
    return problemCount == 0 ? 0 : 2;
}
