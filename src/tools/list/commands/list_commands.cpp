#include "tools/list/commands/list_commands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <langinfo.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "files/charset.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/platform_settings.h"
#include "files/save/file_replacement.h"
#include "files/save/held_list.h"
#include "files/text/text_reading.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "gradelist/list_name.h"
#include "gradelist/sdf_file.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/class/class_table.h"
#include "tools/list/export/export_csv.h"
#include "tools/list/export/export_xlsx.h"
#include "tools/list/export/results_xlsx.h"
#include "tools/list/import/import_steps.h"
#include "tools/list/import/import_values.h"
#include "tools/list/text/list_texts.h"
#include "tools/list/tables/incoming_text.h"
#include "i18n/messages.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/lists/list_access.h"
#include "tools/list/lists/list_check.h"
#include "tools/list/lists/output_file.h"
#include "tools/list/roster/new_students.h"
#include "tools/list/roster/roster.h"
#include "tools/list/tables/incoming_text.h"
#include "tools/list/text/messages.h"

namespace {

bool endsWithXlsxName(const std::string& name) {
    std::string lower;
    for (char ch : name)
        lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".xlsx") == 0;
}

// "1 student", "3 students", in the language of the messages.
std::string studentsText(std::size_t n) {
    return fill(ngettext("{1} student", "{1} students", n), {std::to_string(n)});
}
std::string worksText(std::size_t n) {
    return fill(ngettext("{1} work", "{1} works", n), {std::to_string(n)});
}

// The bytes of a workbook that `write` makes at a path: libxlsxwriter writes
// a named file, so it is made in a private folder of its own (OutputTemp,
// named after the output, or after kwanto-list.xlsx for standard output),
// read back and removed, also when a stop signal ends the command meanwhile.
// "" or the reason, with tempFailed when the temporary file could not be
// made.
template <class Write>
std::string madeWorkbookBytes(const std::string& output, std::string& bytes, bool& tempFailed,
                              Write&& write) {
    OutputTemp temp(output.empty() ? "kwanto-list.xlsx" : output);
    tempFailed = !temp.made();
    if (!temp.made())
        return std::strerror(temp.error());
    std::string why = write(temp.path());
    if (why.empty())
        readWhole(temp.path(), bytes, why);
    return why;
}

// The bytes of the class as a workbook.
std::string workbookBytes(const ClassSheet& sheet, const std::string& output, std::string& bytes,
                          bool& tempFailed) {
    return madeWorkbookBytes(output, bytes, tempFailed,
                             [&](const std::string& path) { return writeXlsx(sheet, path); });
}

// How the command line says to read a roster for the class.
RosterOptions rosterOptions(const ListCommand& c, std::string_view classCode) {
    RosterOptions o;
    o.classCode = std::string(classCode);
    o.columns = {c.nameColumn, c.numberColumn, c.classColumn};
    return o;
}

// Appends the students of the command (NAMEs, or those of the roster whose
// table is given) to the loaded list and saves it. The exit status.
int addStudents(const ListCommand& c, const Table& rosterTable, const std::string& path) {
    std::vector<NewStudent> students;
    unsigned first = nextNumber();
    if (!c.roster.empty()) {
        Roster roster;
        if (!takeRoster(rosterTable, c.roster,
                        rosterOptions(c, std::string_view(gradeList.classCode.view())), path,
                        roster))
            return 1;
        students = rosterStudents(roster, c.roster, first);
    } else {
        if (!c.number.empty()) {
            for (std::uint8_t k = 1; k <= studentCount(); ++k)
                if (labelKey(fromListText(student(k).label, student(k).labelSource)) ==
                    labelKey(c.number)) {
                    tell(fill(_("{1}: the label {2} is that of {3} already: nothing is changed"),
                              {path, quotedPart(c.number, 30),
                               quotedPart(fromListText(student(k).name, student(k).nameSource))}));
                    return 1;
                }
        }
        for (std::size_t i = 1; i < c.args.size(); ++i) {
            std::string where = fill(_("name {1}"), {std::to_string(i)});
            std::string label = c.number.empty() ? std::to_string(first + i - 1) : c.number;
            students.push_back({listLabel(label, where),
                                listText(fittedName(splitName(listText(c.args[i], c.args[i].size(),
                                                                       where, _("the name"))),
                                                    where),
                                         20, where, _("the name")),
                                where});
        }
    }
    std::size_t total = studentCount() + students.size();
    if (total > maxStudents) {
        tell(fill(_("{1}: the list has {2} students; {3} more make {4}, more than the 40 a list "
                    "holds: nothing is changed"),
                  {path, std::to_string(studentCount()), std::to_string(students.size()),
                   std::to_string(total)}));
        return 1;
    }
    std::uint8_t before = studentCount();
    // A list of ASCII only is the same bytes in both character sets: it
    // becomes a UTF-8 list when a new name needs it.
    if (gradeList.charset == Charset::cp437 && anyBeyondAscii(students) && listIsAscii())
        gradeList.charset = Charset::utf8;
    appendStudents(students);
    SaveChoice choice;
    choice.force = c.force;
    if (int status = saveList(path, choice))
        return status;
    std::cout << clean(fill(ngettext("{1}: {2} added to the {3} there were",
                                     "{1}: {2} added to the {3} there were", before),
                            {path, studentsText(students.size()), std::to_string(unsigned{before})}))
              << "\n";
    // A NAME's label is made here: the teacher learns which it is.
    if (c.roster.empty())
        for (const NewStudent& n : students)
            std::cout << clean(fill(_("{1}: {2} has the label {3}"), {path, n.name, n.label}))
                      << "\n";
    return 0;
}

} // namespace

// ---- new --------------------------------------------------------------------

namespace {

// The options of the header texts, in the order of the header lines.
const char* const headerOptions[3] = {"--school", "--course", "--teacher"};

// The name as the list choice forms it: letters in capitals, blanks as '_',
// a short subject or class filled up with '_' (the field keeps its width).
struct NewListName {
    std::string subject, classCode;
    std::string name;  // KL, subject, class, .SDF
    std::string shown; // in the folder of --dir, for messages
};

NewListName newListName(const ListCommand& c) {
    NewListName n;
    n.subject = std::string(fileNamePart(c.args[0]).view());
    n.classCode = std::string(fileNamePart(c.args[1]).view());
    n.subject.resize(2, '_');
    n.classCode.resize(3, '_');
    n.name = std::string(listFileName(n.subject, n.classCode).view());
    n.shown = joinPath(c.dir, n.name);
    return n;
}

// The three header texts as the list will hold them: those of the command
// line, else the configuration files' (files/platform_settings.h: the
// school's name and course once for all), each as the reader takes it from
// its header line. 0, or 2 for a text too long.
int headerTextsOf(const ListCommand& c, std::string (&headers)[3]) {
    static const Setting defaults[3] = {Setting::school, Setting::course, Setting::teacher};
    for (std::uint8_t i = 1; i <= 3; ++i) {
        std::string given = c.headerTexts[i - 1];
        if (given.empty())
            if (const char* v = platformSetting(defaults[i - 1]))
                given = v;
        if (charset::charCount(given) > 20) {
            tell(fill(_("{1}: at most 20 characters, not {2}"),
                      {headerOptions[i - 1], std::to_string(charset::charCount(given))}));
            return 2;
        }
        std::string text = listText(given, 20, headerOptions[i - 1], _("the text"));
        // The text that the reader takes from the header line, written as
        // the program would write it back.
        std::string line = std::string(headerTag(i).view()) + ":" + text;
        headers[i - 1] = std::string(headerValue(line));
        if (headers[i - 1] != text)
            tell(fill(_("{1}: kwanto starts the text at its first letter or digit: written as "
                        "\"{2}\""),
                      {headerOptions[i - 1], headers[i - 1]}));
    }
    return 0;
}

// Never over an existing list: the program finds its list whatever the case
// of the letters, so any file of that name in the current folder counts.
bool listExistsHere(const NewListName& n) {
    std::uint8_t open = openTextRead(n.name);
    if (open == 0)
        closeTextRead();
    if (open == dosError::fileNotFound)
        return false;
    tell(fill(_("{1}: the list exists already; nothing is written"), {n.shown}));
    return true;
}

// The students of the roster of the command, those of the class: 0, or the
// exit status of a roster that cannot be read (2) or cannot make a list (1).
int rosterOfNew(const ListCommand& c, const std::string& classCode,
                std::vector<NewStudent>& students) {
    const std::string& file = c.args[2];
    Table table;
    std::optional<Roster> counted;
    std::optional<RosterFilter> filter;
    if (!readRosterTable(file, c.sheet, rosterOptions(c, classCode), maxStudents, table, &counted,
                         &filter))
        return 2;
    if (counted) {
        // Refused by the roster's first rows: told as read there.
        RosterOptions read = rosterOptions(c, classCode);
        read.maxStudents = maxStudents;
        tellRoster(file, read, "", *counted);
        return 1;
    }
    Roster roster;
    if (!takeRoster(table, file, rosterOptions(c, classCode), "", roster,
                    filter ? &*filter : nullptr))
        return 1;
    if (roster.students.size() > maxStudents) {
        tell(fill(_("the roster has {1} students for the class, more than the 40 a list holds: "
                    "nothing is written"),
                  {std::to_string(roster.students.size())}));
        return 1;
    }
    students = rosterStudents(roster, file, 1);
    return 0;
}

// The header texts and the students into the list: UTF-8 where a text needs
// it, code page 437 (the same bytes) for ASCII alone or with --cp437.
void fillNewList(const std::string (&headers)[3], const std::vector<NewStudent>& students,
                 bool cp437) {
    bool beyondAscii = anyBeyondAscii(students);
    for (const std::string& h : headers)
        beyondAscii = beyondAscii || !charset::isAscii(h);
    gradeList.charset = beyondAscii && !cp437 ? Charset::utf8 : Charset::cp437;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        SourceText<20>& source = headerSource(i);
        storeText(headers[i - 1], headerText(i), source, headerOptions[i - 1], _("the text"));
        // A header text is held without padding, as the loader holds it.
        while (!headerText(i).empty() && headerText(i).code(headerText(i).size()) == ' ')
            headerText(i).removeLast();
        if (source.size > 0)
            source.shown = headerText(i);
    }
    appendStudents(students);
}

} // namespace

int runNew(const ListCommand& c) {
    NewListName n = newListName(c);
    resetGradeList();
    gradeList.subject = std::string_view(n.subject);
    gradeList.classCode = std::string_view(n.classCode);
    gradeList.fileName = std::string_view(n.name);
    std::string headers[3];
    if (int status = headerTextsOf(c, headers))
        return status;

    InFolder in(c.dir);
    if (!enteredOrTold(in, c.dir))
        return 2;
    if (listExistsHere(n))
        return 1;
    std::vector<NewStudent> students;
    if (c.args.size() == 3)
        if (int status = rosterOfNew(c, n.classCode, students))
            return status;

    fillNewList(headers, students, c.cp437);
    SaveChoice choice;
    choice.newFile = true;
    if (int status = saveList(n.shown, choice))
        return status;
    std::cout << clean(fill(_("{1}: {2}, class {3}, subject {4}"),
                            {n.shown, studentsText(students.size()), n.classCode, n.subject}))
              << "\n";
    if (students.empty())
        tell(fill(_("{1}: the list has no students yet: add them with 'kwanto-list add {1} "
                    "NAME...'; kwanto opens a list once it has a student"),
                  {n.shown}));
    return 0;
}

// ---- add --------------------------------------------------------------------

int runAdd(const ListCommand& c) {
    const std::string& path = c.args[0];
    ListPlace place;
    if (int status = listPlaceOf(path, place))
        return status;
    // The roster is read before the list is held, so the list is held only
    // for as long as the change takes.
    Table rosterTable;
    if (!c.roster.empty() && !readRosterTable(c.roster, c.sheet, rosterTable))
        return 2;
    InFolder in(place.dir);
    if (!enteredOrTold(in, place.dir))
        return 2;
    if (int status = loadListHere(place.name, path, true, true))
        return status;
    int status = addStudents(c, rosterTable, path);
    forgetListFile();
    return status;
}

// ---- export -----------------------------------------------------------------

namespace {

// The bytes of the results workbook, made as the class's is.
std::string resultsWorkbookBytes(const std::vector<ResultsRow>& rows, const std::string& output,
                                 std::string& bytes, bool& tempFailed) {
    return madeWorkbookBytes(output, bytes, tempFailed, [&](const std::string& path) {
        return writeResultsXlsx(rows, path);
    });
}

// The bytes of --format results for the work the command names, the
// students left out told; 0, or the exit status after the reason was told.
int resultsBytes(const ListCommand& c, const ClassSheet& sheet, bool toStdout,
                 std::string& bytes) {
    std::string problem;
    std::uint8_t w = workNamed(c.results.work, problem);
    if (w == 0) {
        tell(fill(_("{1}: {2}"),
                  {c.args[0], problem.empty()
                                  ? fill(_("the list has no work {1}"), {quotedPart(c.results.work)})
                                  : problem}));
        return 1;
    }
    std::vector<std::string> leftOut;
    std::vector<ResultsRow> rows = resultsRows(sheet, static_cast<std::size_t>(w - 1), leftOut);
    for (const std::string& name : leftOut)
        tell(fill(_("{1}: {2} is left out: a label that starts with x has no grade for the "
                    "school"),
                  {c.args[0], name}));
    if (toStdout || !endsWithXlsxName(c.output)) {
        bytes = resultsCsvText(rows);
        return 0;
    }
    bool tempFailed = false;
    std::string why = resultsWorkbookBytes(rows, c.output, bytes, tempFailed);
    if (!why.empty()) {
        tell(fill(_("{1}: {2}"),
                  {tempFailed ? std::string(_("a temporary file")) : c.output, why}));
        return 2;
    }
    return 0;
}

} // namespace

int runExport(const ListCommand& c) {
    bool toStdout = c.output.empty() || c.output == "-";
    if (!toStdout) {
        ListPlace place = placeOf(c.args[0]);
        std::string refusal = outputRefusal(c.output, place.dir);
        if (!refusal.empty()) {
            tell(fill(_("{1}: an export never goes over {2}; nothing is written"),
                      {c.output, _(refusal.c_str())}));
            return 1;
        }
    }
    if (int status = loadList(c.args[0]))
        return status;
    ClassSheet sheet = classSheet();
    std::string bytes;
    if (c.format == "results") {
        if (int status = resultsBytes(c, sheet, toStdout, bytes))
            return status;
    } else if (c.format != "xlsx") {
        bytes = csvText(sheet, c.format == "csv-nl" ? CsvStyle::dutch : CsvStyle::rfc4180);
    } else {
        if (toStdout && ::isatty(1)) {
            tell(_("a workbook is not written to a terminal: give -o FILE.xlsx"));
            return 2;
        }
        bool tempFailed = false;
        std::string why = workbookBytes(sheet, toStdout ? "" : c.output, bytes, tempFailed);
        if (!why.empty()) {
            tell(fill(_("{1}: {2}"), {tempFailed ? std::string(_("a temporary file"))
                                      : toStdout ? std::string(_("standard output"))
                                                 : c.output,
                                      why}));
            return 2;
        }
    }
    if (toStdout) {
        if (!writeAll(1, bytes)) {
            tell(fill(_("standard output: {1}"), {std::strerror(errno)}));
            return 2;
        }
        return 0;
    }
    // The list as loaded is known now, by its name and as a file: the
    // output is looked at again, as it may have become a link meanwhile.
    ListPlace place = placeOf(c.args[0]);
    if (std::string refusal = outputRefusal(c.output, place.dir); !refusal.empty()) {
        tell(fill(_("{1}: an export never goes over {2}; nothing is written"),
                  {c.output, _(refusal.c_str())}));
        return 1;
    }
    // Written beside the old export and renamed over it when whole, so an old
    // export stays as it was when the new one fails.
    if (std::string why = writeOutputFile(c.output, bytes); !why.empty()) {
        tell(c.output + ": " + why);
        return 2;
    }
    return 0;
}

// ---- show -------------------------------------------------------------------

TableStyle terminalTableStyle() {
    TableStyle style;
    std::string codeset = nl_langinfo(CODESET);
    bool utf8 = codeset == "UTF-8";
    style.boxDrawing = utf8;
    style.charset = utf8 ? "UTF-8" : codeset;
    style.decimalMark = decimalMark();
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
    return style;
}

int runShow(const ListCommand& c) {
    if (int status = loadList(c.args[0]))
        return status;
    std::string table = classTable(classSheet(), terminalTableStyle());
    if (!writeAll(1, table)) {
        tell(fill(_("standard output: {1}"), {std::strerror(errno)}));
        return 2;
    }
    return 0;
}

// ---- check ------------------------------------------------------------------

int runCheck(const ListCommand& c) {
    int worst = 0;
    for (const std::string& path : c.args) {
        // A list's name is matched as the program matches it; the program's
        // own reader has the last word on whether it loads.
        std::string bytes, why;
        bool read = false;
        std::uint8_t refusal = 0;
        ListPlace place = placeOf(path);
        if (isPlainFileName(place.name)) {
            InFolder in(place.dir);
            if (!in.entered) {
                why = std::strerror(in.error);
            } else if ((read = readListBytes(place.name, bytes, why))) {
                // The bytes read once, as the program reads its file.
                ListRead load = readGradeListBytes(bytes);
                if (load.error == listError::incomplete || load.error == listError::tooLarge)
                    refusal = load.error;
                tellNewerRescue(place.name, path);
            }
        } else {
            read = readWhole(path, bytes, why);
        }
        if (!read) {
            tell(path + ": " + why);
            worst = 2;
            continue;
        }
        CheckReport report = checkList(bytes);
        // Every line as the terminal is to show it: the path is the user's,
        // the findings quote the file.
        std::string out;
        for (const CheckFinding& f : report.findings) {
            std::string line = path;
            if (f.line > 0) {
                line += ':';
                line += std::to_string(f.line);
            }
            out += clean(line + ": " + f.text) + '\n';
        }
        if (refusal != 0 && report.refusal == 0)
            out += clean(fill(_("{1}: the program refuses the list (FOUT NUMMER {2})"),
                              {path, std::to_string(refusal)})) +
                   "\n";
        bool loss = report.loss() || refusal != 0;
        if (!loss)
            out += clean(fill(_("{1}: kwanto loads the list without loss: {2}, {3}"),
                              {path, studentsText(report.students), worksText(report.works)})) +
                   "\n";
        std::cout << out;
        if (loss && worst == 0)
            worst = 1;
    }
    std::cout.flush();
    return worst;
}
