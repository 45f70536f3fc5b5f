#include "tools/list/list_commands.h"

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
#include "gradelist/sdf_file.h"
#include "gradelist/text.h"
#include "tools/list/class_sheet.h"
#include "tools/list/class_table.h"
#include "tools/list/command_files.h"
#include "tools/list/export_csv.h"
#include "tools/list/export_xlsx.h"
#include "tools/list/incoming_text.h"
#include "i18n/messages.h"
#include "tools/list/list_access.h"
#include "tools/list/list_check.h"
#include "tools/list/messages.h"
#include "tools/list/new_students.h"
#include "tools/list/output_file.h"
#include "tools/list/roster.h"

namespace {

// "1 student", "3 students", in the language of the messages.
std::string studentsText(std::size_t n) {
    return fill(ngettext("{1} student", "{1} students", n), {std::to_string(n)});
}
std::string worksText(std::size_t n) {
    return fill(ngettext("{1} work", "{1} works", n), {std::to_string(n)});
}

// The bytes of the class as a workbook. libxlsxwriter writes a named file:
// a new hidden one in the output's folder (the temporary folder for standard
// output), read back and removed, also when a stop signal ends the command
// meanwhile. "" or the reason, with tempFailed when the temporary file could
// not be made.
std::string workbookBytes(const ClassSheet& sheet, const std::string& output, std::string& bytes,
                          bool& tempFailed) {
    std::string near = output;
    if (near.empty()) {
        const char* tmpdir = std::getenv("TMPDIR");
        near = std::string(tmpdir != nullptr && *tmpdir ? tmpdir : "/tmp") + "/kwanto-list.xlsx";
    }
    OutputTemp temp(near);
    tempFailed = !temp.made();
    if (!temp.made())
        return std::strerror(temp.error());
    std::string why = writeXlsx(sheet, temp.path());
    if (why.empty())
        readWhole(temp.path(), bytes, why);
    return why;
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
        for (std::size_t i = 1; i < c.args.size(); ++i) {
            std::string where = fill(_("name {1}"), {std::to_string(i)});
            students.push_back({listLabel(std::to_string(first + i - 1), where),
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
    // What the command line leaves out, the configuration files may give
    // (files/platform_settings.h): the school's name and course once for all.
    static const Setting defaults[3] = {Setting::school, Setting::course, Setting::teacher};
    ListCommand given = c;
    for (std::size_t k = 0; k < 3; ++k)
        if (given.headerTexts[k].empty())
            if (const char* v = platformSetting(defaults[k]))
                given.headerTexts[k] = v;
    std::string headers[3];
    for (std::uint8_t i = 1; i <= 3; ++i) {
        if (charset::charCount(given.headerTexts[i - 1]) > 20) {
            tell(fill(_("{1}: at most 20 characters, not {2}"),
                      {options[i - 1], std::to_string(charset::charCount(given.headerTexts[i - 1]))}));
            return 2;
        }
        std::string text = listText(given.headerTexts[i - 1], 20, options[i - 1], _("the text"));
        // The text that the reader takes from the header line, written as
        // the program would write it back.
        std::string line = std::string(headerTag(i).view()) + ":" + text;
        headers[i - 1] = std::string(headerValue(line));
        if (headers[i - 1] != text)
            tell(fill(_("{1}: kwanto starts the text at its first letter or digit: written as "
                        "\"{2}\""),
                      {options[i - 1], headers[i - 1]}));
    }

    InFolder in(c.dir);
    if (!enteredOrTold(in, c.dir))
        return 2;
    // Never over an existing list: the program finds its list whatever the
    // case of the letters, so any file of that name counts.
    std::uint8_t open = openTextRead(name);
    if (open == 0)
        closeTextRead();
    if (open != dosError::fileNotFound) {
        tell(fill(_("{1}: the list exists already; nothing is written"), {shown}));
        return 1;
    }

    std::vector<NewStudent> students;
    if (c.args.size() == 3) {
        Table table;
        std::optional<Roster> counted;
        std::optional<RosterFilter> filter;
        if (!readRosterTable(c.args[2], c.sheet, rosterOptions(c, classCode), maxStudents, table,
                             &counted, &filter))
            return 2;
        Roster roster;
        if (counted) {
            // Refused by the roster's first rows: told as read there.
            RosterOptions read = rosterOptions(c, classCode);
            read.maxStudents = maxStudents;
            tellRoster(c.args[2], read, "", *counted);
            return 1;
        }
        if (!takeRoster(table, c.args[2], rosterOptions(c, classCode), "", roster,
                        filter ? &*filter : nullptr))
            return 1;
        if (roster.students.size() > maxStudents) {
            tell(fill(_("the roster has {1} students for the class, more than the 40 a list "
                        "holds: nothing is written"),
                      {std::to_string(roster.students.size())}));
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
        storeText(headers[i - 1], headerText(i), source, options[i - 1], _("the text"));
        // A header text is held without padding, as the loader holds it.
        while (!headerText(i).empty() && headerText(i).code(headerText(i).size()) == ' ')
            headerText(i).removeLast();
        if (source.size > 0)
            source.shown = headerText(i);
    }
    appendStudents(students);
    SaveChoice choice;
    choice.newFile = true;
    if (int status = saveList(shown, choice))
        return status;
    std::cout << clean(fill(_("{1}: {2}, class {3}, subject {4}"),
                            {shown, studentsText(students.size()), classCode, subject}))
              << "\n";
    if (students.empty())
        tell(fill(_("{1}: the list has no students yet: add them with 'kwanto-list add {1} "
                    "NAME...'; kwanto opens a list once it has a student"),
                  {shown}));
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
    if (c.format != "xlsx") {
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

int runShow(const ListCommand& c) {
    if (int status = loadList(c.args[0]))
        return status;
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
    std::string table = classTable(classSheet(), style);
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
