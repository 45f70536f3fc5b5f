#include "tools/list/list_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <langinfo.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/charset.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/held_list.h"
#include "files/safe_save.h"
#include "files/text_reading.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "gradelist/text.h"
#include "tools/list/class_sheet.h"
#include "tools/list/class_table.h"
#include "tools/list/export_csv.h"
#include "tools/list/export_xlsx.h"
#include "tools/list/list_check.h"
#include "tools/list/list_texts.h"
#include "tools/list/roster.h"
#include "tools/list/text_encoding.h"

namespace {

// ---- messages ---------------------------------------------------------------

// A text of a file or an argument in a message: control characters as '?',
// so that nothing in a file can reach the terminal as an escape sequence.
std::string clean(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return out;
}

void tell(const std::string& message) {
    std::cerr << "kwanto-list: " << clean(message) << "\n";
}

// ---- files and places -------------------------------------------------------

// The list file layer works on DOS names in the current directory: a list is
// reached by going to its folder and naming it there.
struct ListPlace {
    std::string dir, name;
};

ListPlace placeOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Goes to a list's folder for the file layer and back again.
class InFolder {
  public:
    explicit InFolder(const std::string& dir) {
        home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        entered = home >= 0 && ::chdir(dir.c_str()) == 0;
        error = entered ? 0 : errno;
    }
    ~InFolder() {
        if (home >= 0) {
            if (entered && ::fchdir(home) != 0)
                tell("cannot return to the folder it started in");
            ::close(home);
        }
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool entered = false;
    int error = 0;

  private:
    int home = -1;
};

// The whole of a regular file, or of standard input for "-". False with the
// reason in `why`.
bool readWhole(const std::string& path, std::string& bytes, std::string& why) {
    int fd = path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (path != "-" && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        why = "not a regular file";
        ::close(fd);
        return false;
    }
    if (path != "-")
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            if (fd != 0)
                ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd != 0)
        ::close(fd);
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new hidden file beside path, for a whole new version of it.
int tempBeside(const std::string& path, std::string& temp) {
    ListPlace p = placeOf(path);
    temp = (p.dir == "/" ? "" : p.dir) + "/." + p.name + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fd;
    // The mode a plain create would give, or the old file's.
    struct stat old;
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return fd;
}

// An export file: written beside the old one and renamed over it when whole,
// so an old export stays as it was when the new one fails. "" or the reason.
std::string replaceFile(const std::string& path, std::string_view bytes) {
    std::string temp;
    int fd = tempBeside(path, temp);
    if (fd < 0)
        return std::strerror(errno);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return "";
    err = ok ? errno : err;
    ::unlink(temp.c_str());
    return std::strerror(err);
}

// ---- the list ---------------------------------------------------------------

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

// Loads the list `name` of the current folder into gradeList; `path` is how
// the user named it. 0, or the exit status after the reason was told: 1 when
// kwanto refuses the list (or, with `hold`, has it open), 2 when it cannot
// be read. With `hold` the list is held as the program holds a list it has
// loaded, so that the program cannot open it meanwhile; forgetListFile lets
// it go. With allowEmpty a list that has no students yet (as 'new' writes
// it without a roster) is taken too.
int loadListHere(const std::string& name, const std::string& path, bool hold = false,
                 bool allowEmpty = false) {
    resetGradeList();
    nameParts(name);
    ListRead read = {0, ListOverflow::none};
    if (hold)
        read.error = holdListFile(name);
    if (read.error == dosError::sharingViolation) {
        tell(path + ": the list is open in kwanto; leave it there first. Nothing is changed");
        return 1;
    }
    if (read.error == 0)
        read = readGradeListFile(name);
    if (read.error == listError::incomplete && allowEmpty && studentCount() == 0) {
        // No students: fine, if the header was complete and both separator
        // lines are there, which the check tells.
        std::string bytes, why;
        if (readWhole(name, bytes, why) && checkList(bytes).closed)
            return 0;
    }
    if (read.error != 0) {
        if (hold)
            forgetListFile();
        tell(path + ": " + loadFailure(read));
        return read.error == listError::incomplete || read.error == listError::tooLarge ? 1 : 2;
    }
    return 0;
}

// The list at `path`, for the commands that only read it.
int loadList(const std::string& path) {
    ListPlace place = placeOf(path);
    if (!isPlainFileName(place.name)) {
        tell(path + ": not a list file name");
        return 2;
    }
    InFolder in(place.dir);
    if (!in.entered) {
        tell(place.dir + ": " + std::strerror(in.error));
        return 2;
    }
    return loadListHere(place.name, path);
}

FixedString<8> today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return dateText(static_cast<std::uint8_t>(local.tm_mday),
                    static_cast<std::uint8_t>(local.tm_mon + 1),
                    static_cast<std::uint16_t>(local.tm_year + 1900));
}

template <std::size_t N> FixedString<N> padded(std::string_view text) {
    FixedString<N> t(text);
    while (t.size() < N)
        t.append(' ');
    return t;
}

// A text from outside (a roster, the command line) as a list can hold it,
// in UTF-8: without the characters the list file cannot carry (a comma
// separates fields, the reader drops double quotes and control characters),
// at most `width` characters. Each change is told, with `where` in front.
std::string listText(std::string_view utf8, std::size_t width, const std::string& where,
                     const char* what) {
    std::string plain;
    for (char c : utf8) {
        if (c == ',' || c == '\t')
            c = ' ';
        if (c == '"' || static_cast<unsigned char>(c) < 32 || c == 127)
            continue;
        if (c == ' ' && (plain.empty() || plain.back() == ' '))
            continue;
        plain += c;
    }
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    if (plain != utf8)
        tell(where + ": the " + what + " \"" + std::string(utf8) +
             "\" holds characters a list cannot (a comma, quotes or control characters): "
             "written as \"" + plain + "\"");
    if (charset::charCount(plain) > width) {
        std::string cut(utf8Prefix(plain, width));
        tell(where + ": the " + what + " \"" + plain + "\" has " +
             std::to_string(charset::charCount(plain)) + " characters, the list holds " +
             std::to_string(width) + ": shortened to \"" + cut + "\"");
        plain = cut;
    }
    return plain;
}

// Stores a text made by listText into the list, in the list's character set;
// a letter that a code page 437 list cannot hold is told.
template <std::size_t N>
void storeText(std::string_view utf8, FixedString<N>& held, SourceText<N>& source,
               const std::string& where, const char* what) {
    if (!storeListText(utf8, gradeList.charset, held, source))
        tell(where + ": the " + what + " \"" + std::string(utf8) +
             "\" has letters that code page 437 lacks: written as \"" + nearestInCp437(utf8) +
             "\"");
}

// Whether every text of the list in memory is ASCII: such a list is the same
// file in code page 437 and in UTF-8.
bool listIsAscii() {
    auto ascii = [](std::string_view t) { return charset::isAscii(t); };
    bool all = true;
    for (std::uint8_t i = 1; i <= 3; ++i)
        all = all && ascii(headerText(i));
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        all = all && ascii(work(w).title) && ascii(work(w).date);
    for (std::uint8_t s = 1; s <= studentCount(); ++s)
        all = all && ascii(student(s).label) && ascii(student(s).name) && ascii(student(s).extra);
    return all;
}

// Reads a roster for CLASS; false after the reason was told with `status`.
bool readRosterFile(const std::string& path, std::string_view classCode, Roster& roster,
                    int& status) {
    std::string bytes, why;
    if (!readWhole(path, bytes, why)) {
        tell((path == "-" ? std::string("standard input") : path) + ": " + why);
        status = 2;
        return false;
    }
    roster = readRoster(bytes, classCode);
    if (!roster.error.empty()) {
        tell((path == "-" ? std::string("the roster") : path) + ": " + roster.error);
        status = 1;
        return false;
    }
    if (roster.classColumn)
        tell("took " + std::to_string(roster.students.size()) + " of the roster's " +
             std::to_string(roster.rows) + " students: the rows of class " + classKey(classCode));
    return true;
}

std::string rosterPlace(const std::string& path, std::size_t line) {
    return (path == "-" ? std::string("roster") : placeOf(path).name) + " line " +
           std::to_string(line);
}

// The number after the highest label that is a plain number of up to three
// digits (the 1, 2, 3 ... of a list that numbers its students), else the
// count of students plus one.
unsigned nextNumber() {
    unsigned highest = 0;
    bool any = false;
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        std::string label = fromListText(student(s).label, student(s).labelSource);
        if (label.empty() || label.size() > 3 ||
            label.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, static_cast<unsigned>(std::stoul(label)));
        any = true;
    }
    return any ? highest + 1 : studentCount() + 1u;
}

struct NewStudent {
    std::string label, name; // UTF-8, as a list can hold them (listText)
    std::string where;       // for messages: the roster's line, or the name's place
};

// The students of a roster as the list will hold them.
std::vector<NewStudent> rosterStudents(const Roster& roster, const std::string& path,
                                       unsigned firstNumber) {
    std::vector<NewStudent> out;
    unsigned number = firstNumber;
    for (const RosterStudent& s : roster.students) {
        std::string where = rosterPlace(path, s.line);
        std::string label = s.number.empty() ? std::to_string(number) : s.number;
        ++number;
        out.push_back(
            {listText(label, 20, where, "label"), listText(s.name, 20, where, "name"), where});
    }
    return out;
}

bool anyBeyondAscii(const std::vector<NewStudent>& students) {
    return std::any_of(students.begin(), students.end(), [](const NewStudent& s) {
        return !charset::isAscii(s.label) || !charset::isAscii(s.name);
    });
}

void appendStudents(const std::vector<NewStudent>& students) {
    for (const NewStudent& s : students) {
        StudentRecord& r = student(++studentCount());
        r = StudentRecord{};
        storeText(s.label, r.label, r.labelSource, s.where, "label");
        storeText(s.name, r.name, r.nameSource, s.where, "name");
        r.extra = padded<7>("");
    }
}

// Writes gradeList to its file in the current folder. 0 or 2 after the
// reason was told.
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

// "1 student", "3 students".
std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string joinPath(const std::string& dir, const std::string& name) {
    return dir == "." ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
}

// Appends the students of the command (NAMEs, or those of the roster whose
// bytes are given) to the loaded list and saves it. The exit status.
int addStudents(const ListCommand& c, const std::string& rosterBytes, const std::string& path) {
    std::vector<NewStudent> students;
    unsigned first = nextNumber();
    if (!c.roster.empty()) {
        Roster roster = readRoster(rosterBytes, gradeList.classCode);
        if (!roster.error.empty()) {
            tell((c.roster == "-" ? std::string("the roster") : c.roster) + ": " + roster.error);
            return 1;
        }
        if (roster.classColumn)
            tell("took " + std::to_string(roster.students.size()) + " of the roster's " +
                 std::to_string(roster.rows) + " students: the rows of class " +
                 classKey(gradeList.classCode));
        students = rosterStudents(roster, c.roster, first);
    } else {
        for (std::size_t i = 1; i < c.args.size(); ++i) {
            std::string where = "name " + std::to_string(i);
            students.push_back({listText(std::to_string(first + i - 1), 20, where, "label"),
                                listText(c.args[i], 20, where, "name"), where});
        }
    }
    std::size_t total = studentCount() + students.size();
    if (total > maxStudents) {
        tell(path + ": the list has " + std::to_string(studentCount()) + " students; " +
             std::to_string(students.size()) + " more make " + std::to_string(total) +
             ", more than the 40 a list holds: nothing is changed");
        return 1;
    }
    std::uint8_t before = studentCount();
    // A list of ASCII only is the same bytes in both character sets: it
    // becomes a UTF-8 list when a new name needs it.
    if (gradeList.charset == Charset::cp437 && anyBeyondAscii(students) && listIsAscii())
        gradeList.charset = Charset::utf8;
    appendStudents(students);
    if (int status = saveList(path))
        return status;
    std::cout << path << ": " << counted(students.size(), "student") << " added to the "
              << unsigned{before} << " there were\n";
    return 0;
}

} // namespace

// ---- new --------------------------------------------------------------------

int runNew(const ListCommand& c) {
    // The name as the list choice forms it: letters in capitals, blanks as
    // '_', a short subject or class filled up with '_' (the field keeps its
    // width).
    std::string subject(fileNamePart(c.args[0]).view());
    std::string classCode(fileNamePart(c.args[1]).view());
    subject.resize(2, '_');
    classCode.resize(3, '_');
    std::string name = "KL" + subject + classCode + ".SDF";
    std::string shown = joinPath(c.dir, name);

    resetGradeList();
    gradeList.subject = std::string_view(subject);
    gradeList.classCode = std::string_view(classCode);
    gradeList.fileName = std::string_view(name);
    static const char* const options[3] = {"--school", "--course", "--teacher"};
    std::string headers[3];
    for (std::uint8_t i = 1; i <= 3; ++i) {
        if (charset::charCount(c.headerTexts[i - 1]) > 20) {
            tell(std::string(options[i - 1]) + ": at most 20 characters, not " +
                 std::to_string(charset::charCount(c.headerTexts[i - 1])));
            return 2;
        }
        headers[i - 1] = listText(c.headerTexts[i - 1], 20, options[i - 1], "text");
        // The reader starts a header text at its first character from '0' up.
        std::string_view kept = headers[i - 1];
        while (kept.size() > 1 && static_cast<unsigned char>(kept[0]) < '0')
            kept.remove_prefix(1);
        if (kept.size() < headers[i - 1].size())
            tell(std::string(options[i - 1]) + ": kwanto starts the text at its first letter or "
                 "digit and shows \"" + std::string(kept) + "\"");
    }

    InFolder in(c.dir);
    if (!in.entered) {
        tell(c.dir + ": " + std::strerror(in.error));
        return 2;
    }
    // Never over an existing list: the program finds its list whatever the
    // case of the letters, so any file of that name counts.
    std::uint8_t open = openTextRead(name);
    if (open == 0)
        closeTextRead();
    if (open != dosError::fileNotFound) {
        tell(shown + ": the list exists already; nothing is written");
        return 1;
    }

    std::vector<NewStudent> students;
    if (c.args.size() == 3) {
        Roster roster;
        int status = 0;
        if (!readRosterFile(c.args[2], classCode, roster, status))
            return status;
        if (roster.students.size() > maxStudents) {
            tell("the roster has " + std::to_string(roster.students.size()) +
                 " students for the class, more than the 40 a list holds: nothing is written");
            return 1;
        }
        students = rosterStudents(roster, c.args[2], 1);
    }

    // UTF-8 where a text needs it, code page 437 (the same bytes) for ASCII
    // alone or with --cp437.
    bool beyondAscii = anyBeyondAscii(students);
    for (const std::string& h : headers)
        beyondAscii = beyondAscii || !charset::isAscii(h);
    gradeList.charset = beyondAscii && !c.cp437 ? Charset::utf8 : Charset::cp437;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        SourceText<20>& source = headerSource(i);
        storeText(headers[i - 1], headerText(i), source, options[i - 1], "text");
        // A header text is held without padding, as the loader holds it.
        while (!headerText(i).empty() && headerText(i).code(headerText(i).size()) == ' ')
            headerText(i).removeLast();
        if (source.size > 0)
            source.shown = headerText(i);
    }
    appendStudents(students);
    if (int status = saveList(shown))
        return status;
    std::cout << shown << ": " << counted(students.size(), "student") << ", class " << classCode
              << ", subject " << subject << "\n";
    if (students.empty())
        tell(shown + ": the list has no students yet: add them with 'kwanto-list add " + shown +
             " NAME...'; kwanto opens a list once it has a student");
    return 0;
}

// ---- add --------------------------------------------------------------------

int runAdd(const ListCommand& c) {
    const std::string& path = c.args[0];
    ListPlace place = placeOf(path);
    if (!isPlainFileName(place.name)) {
        tell(path + ": not a list file name");
        return 2;
    }
    // The roster is read before the list is held, so the list is held only
    // for as long as the change takes.
    std::string rosterBytes, why;
    if (!c.roster.empty() && !readWhole(c.roster, rosterBytes, why)) {
        tell((c.roster == "-" ? std::string("standard input") : c.roster) + ": " + why);
        return 2;
    }
    InFolder in(place.dir);
    if (!in.entered) {
        tell(place.dir + ": " + std::strerror(in.error));
        return 2;
    }
    if (int status = loadListHere(place.name, path, true, true))
        return status;
    int status = addStudents(c, rosterBytes, path);
    forgetListFile();
    return status;
}

// ---- export -----------------------------------------------------------------

int runExport(const ListCommand& c) {
    if (int status = loadList(c.args[0]))
        return status;
    ClassSheet sheet = classSheet();
    bool toStdout = c.output.empty() || c.output == "-";
    if (c.format != "xlsx") {
        std::string text =
            csvText(sheet, c.format == "csv-nl" ? CsvStyle::dutch : CsvStyle::rfc4180);
        if (toStdout) {
            if (!writeAll(1, text)) {
                tell(std::string("standard output: ") + std::strerror(errno));
                return 2;
            }
            return 0;
        }
        std::string why = replaceFile(c.output, text);
        if (!why.empty()) {
            tell(c.output + ": " + why);
            return 2;
        }
        return 0;
    }
    if (toStdout && ::isatty(1)) {
        tell("a workbook is not written to a terminal: give -o FILE.xlsx");
        return 2;
    }
    // libxlsxwriter writes a named file: a new hidden one beside the output
    // (or in the temporary folder for standard output), renamed when whole.
    std::string temp;
    const char* tmpdir = std::getenv("TMPDIR");
    int fd = tempBeside(toStdout ? std::string(tmpdir != nullptr && *tmpdir ? tmpdir : "/tmp") +
                                       "/kwanto-list.xlsx"
                                 : c.output,
                        temp);
    if (fd < 0) {
        tell((toStdout ? std::string("a temporary file") : c.output) + ": " +
             std::strerror(errno));
        return 2;
    }
    ::close(fd);
    std::string why = writeXlsx(sheet, temp);
    if (why.empty() && toStdout) {
        std::string bytes;
        if (!readWhole(temp, bytes, why) || !writeAll(1, bytes))
            why = why.empty() ? std::strerror(errno) : why;
    } else if (why.empty() && ::rename(temp.c_str(), c.output.c_str()) != 0) {
        why = std::strerror(errno);
    }
    if (!why.empty() || toStdout)
        ::unlink(temp.c_str());
    if (!why.empty()) {
        tell((toStdout ? std::string("standard output") : c.output) + ": " + why);
        return 2;
    }
    return 0;
}

// ---- show -------------------------------------------------------------------

int runShow(const ListCommand& c) {
    if (int status = loadList(c.args[0]))
        return status;
    TableStyle style;
    std::string codeset = nl_langinfo(CODESET);
    bool utf8 = codeset == "UTF-8";
    style.boxDrawing = utf8;
    style.charset = utf8 ? "UTF-8" : codeset;
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    style.colour = ::isatty(1) && term != nullptr && std::strcmp(term, "dumb") != 0 &&
                   (noColour == nullptr || *noColour == '\0');
    struct winsize ws{};
    if (::isatty(1) && ::ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
        style.width = ws.ws_col;
    } else if (const char* columns = std::getenv("COLUMNS")) {
        long n = std::strtol(columns, nullptr, 10);
        if (n > 0 && n < 10000)
            style.width = static_cast<std::size_t>(n);
    }
    std::string table = classTable(classSheet(), style);
    if (!writeAll(1, table)) {
        tell(std::string("standard output: ") + std::strerror(errno));
        return 2;
    }
    return 0;
}

// ---- check ------------------------------------------------------------------

int runCheck(const ListCommand& c) {
    int worst = 0;
    for (const std::string& path : c.args) {
        std::string bytes, why;
        if (!readWhole(path, bytes, why)) {
            tell(path + ": " + why);
            worst = 2;
            continue;
        }
        CheckReport report = checkList(bytes);
        // The program's own reader has the last word on whether it loads.
        ListPlace place = placeOf(path);
        std::uint8_t refusal = 0;
        if (isPlainFileName(place.name)) {
            InFolder in(place.dir);
            if (in.entered) {
                ListRead read = readGradeListFile(place.name);
                if (read.error == listError::incomplete || read.error == listError::tooLarge)
                    refusal = read.error;
            }
        }
        std::string out;
        for (const CheckFinding& f : report.findings) {
            out += path;
            if (f.line > 0) {
                out += ':';
                out += std::to_string(f.line);
            }
            out += ": ";
            out += clean(f.text);
            out += '\n';
        }
        if (refusal != 0 && report.refusal == 0)
            out += path + ": the program refuses the list (FOUT NUMMER " + std::to_string(refusal) +
                   ")\n";
        bool loss = report.loss() || refusal != 0;
        if (!loss)
            out += path + ": kwanto loads the list without loss: " +
                   counted(report.students, "student") + ", " + counted(report.works, "work") +
                   "\n";
        std::cout << out;
        if (loss && worst == 0)
            worst = 1;
    }
    std::cout.flush();
    return worst;
}
