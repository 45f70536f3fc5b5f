/*
 * Derives a full grade list from fixed formulas over student and work numbers, so its contents,
 * the keys typed over it and the expected result can each be computed separately and still agree.
 * Preparing a scratch directory fills the global gradeList, runs the program's save for the list
 * files and rewrites one of them as UTF-8. The session keys and the grades expected afterwards
 * rest on the same grade and action formulas. After a change to those formulas the directory has
 * to be prepared again, or the keys no longer fit the saved lists.
 */
#include "bench_list.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "app/list_save.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"
#include "printing/printer_settings.h"
#include "support/scripted_host.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A text of exactly N characters: the given start, then letters.
template <std::size_t N> FixedString<N> fullWidth(std::string_view start, unsigned seed) {
    // The seed picks the first letter and each next one lies 3 further, modulo 26: seed 1 gives h,
    // k, n. The loop ends only because append makes the text longer.
    FixedString<N> text(start);
    for (unsigned i = 0; text.size() < N; ++i)
        text.append(static_cast<char>('a' + (seed * 7 + i * 3) % 26));
    return text;
}

// Keeps the last two digits with a leading zero: 7 gives "07", 100 gives "00".
std::string twoDigits(unsigned n) {
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// What the session does with cell (s, w): 0 retypes the grade, 1 types another
// and confirms the replacement, 2 types another and declines it.
int actionFor(std::uint8_t s, std::uint8_t w) {
    if (largestGrade(s, w) == 100)
        return 0; // "00" typed over "100" leaves it as it is
    // Cell (1, 2) gives 13 % 4 = 1, a confirmed replacement; (1, 4) gives 19 % 4 = 3, a declined
    // one. Remainders 0 and 2 retype.
    switch ((s * 7 + w * 3) % 4) {
    case 1:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Always differs from the old grade and stays within two digits for 10..99, hence 99 goes down to
// 98. A grade of 100 does not get here, because actionFor retypes it.
std::uint8_t otherGrade(std::uint8_t old) {
    return static_cast<std::uint8_t>(old == 99 ? 98 : old + 1);
}

bool writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing before the test brings a late write error into the result; the destructor's close
    // could not report it. A failed open gives false too.
    return static_cast<bool>(out.flush());
}

} // namespace

std::uint8_t largestGrade(std::uint8_t s, std::uint8_t w) {
    // Cell (1, 8) gives 17 and so holds 100; cell (1, 1) holds 10 + 20 = 30. The sums are done in
    // int, so they don't wrap at 255.
    if ((s + 2 * w) % 17 == 0)
        return 100;
    return static_cast<std::uint8_t>(10 + (s * 7 + w * 13) % 90);
}

void fillLargestList() {
    clearGradeList();
    gradeList.subject = subject;
    gradeList.classCode = classCode;
    headerText(1) = fullWidth<20>("Scholengemeenschap ", 1);
    headerText(2) = fullWidth<20>("2023/2024 ", 2);
    headerText(3) = fullWidth<20>("J. van den ", 3);
    workCount() = maxWorks;
    for (std::uint8_t w = 1; w <= maxWorks; ++w) {
        WorkRecord& wk = work(w);
        wk.title = fullWidth<20>("Proefwerk ", w);
        wk.weight = static_cast<std::uint8_t>(w % 10 + 1);
        // Days stay within 1..28, so the date exists in any month: work 30 gets "03/07/23".
        wk.date = join<8>({twoDigits(w % 28 + 1), "/", twoDigits(w % 12 + 1), "/23"});
    }
    studentCount() = maxStudents;
    for (std::uint8_t s = 1; s <= maxStudents; ++s) {
        StudentRecord& st = student(s);
        st.label = fullWidth<20>(twoDigits(s), s);
        // The name and extra text below add 100 and 200 to the seed, so a student's three texts
        // continue with different letters.
        st.name = fullWidth<20>("Leerling ", s + 100u);
        st.extra = fullWidth<7>("", s + 200u);
        for (std::uint8_t w = 1; w <= maxWorks; ++w)
            grade(s, w) = largestGrade(s, w);
    }
}

bool writeLargestList(std::string_view name, bool firstCellEmpty) {
    fillLargestList();
    // Has to follow the fill, which writes a grade into this cell.
    if (firstCellEmpty)
        grade(1, 1) = noGrade;
    gradeList.fileName = name;
    ui.modified = true;
    script::start("");
    saveGradeList();
    // The flag set above must have been cleared by the save, so a save that returns without an
    // error but leaves the list modified also counts as failed.
    return ui.errorCode == 0 && !ui.modified;
}

bool writeLargestUtf8List(std::string_view name) {
    if (!writeLargestList(name))
        return false;
    std::ifstream in{std::string(name), std::ios::binary};
    // The file is read whole before writeBytes truncates that same file.
    std::string cp437((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string utf8;
    for (char c : cp437) {
        if (c == 'a')
            utf8 += "\u015f";
        else if (c == 'e')
            utf8 += "\u00eb";
        else
            utf8 += c;
    }
    return writeBytes(std::string(name), utf8);
}

// Deletes dir with everything in it first, so it must not name a directory whose contents are
// still needed.
bool prepareScratch(const std::string& dir) {
    std::error_code err;
    fs::remove_all(dir, err);
    fs::create_directories(fs::path(dir) / "C" / "SYSTEM", err);
    if (err) {
        std::fprintf(stderr, "bench: cannot make %s: %s\n", dir.c_str(), err.message().c_str());
        return false;
    }
    // The report goes to a named output (port kind 2) in the current
    // directory: CR LF line ends, the usual page and margins.
    std::string settings(settingsOffset::fileSize, '\0');
    // Replaces as many bytes as it inserts, so the size and the offsets used below stay valid.
    settings.replace(settingsOffset::deviceName, reportName.size(), reportName);
    settings[settingsOffset::portKind] = 2;
    settings[settingsOffset::pageLength] = 66;
    settings[settingsOffset::initLength] = 0;
    settings[settingsOffset::lineEnd] = 1;
    settings[settingsOffset::topMargin] = 2;
    settings[settingsOffset::bottomMargin] = 5;
    settings[settingsOffset::leftMargin] = 1;
    if (!writeBytes(fs::path(dir) / "C" / "SYSTEM" / "PERMDATA.DAT", settings)) {
        std::fprintf(stderr, "bench: cannot write the printer settings in %s\n", dir.c_str());
        return false;
    }
    setenv("KWANTO_DRIVE_C", (fs::path(dir) / "C").c_str(), 1);

    fs::path back = fs::current_path();
    // The list names carry no path, so the current directory decides where they land. The chain
    // stops at the first failure, and the old directory is restored either way.
    fs::current_path(dir);
    bool ok = writeLargestList(fileName) && writeLargestList(terminalFileName, true) &&
              writeLargestUtf8List(utf8FileName);
    fs::current_path(back);
    if (!ok)
        std::fprintf(stderr, "bench: the program's save failed in %s (error %u)\n", dir.c_str(),
                     ui.errorCode);
    return ok;
}

std::string sessionKeys() {
    std::string keys = "\r";                            // the banner
    keys += std::string(subject) + "\r";                // "Geef het vak : "
    // Types "4A", without the underscore of the class code.
    keys += std::string(classCode.substr(0, 2)) + "\r"; // "Geef de klas : "
    keys += "\r";                                       // the summary of the load
    for (std::uint8_t w = 1; w <= maxWorks; ++w) {
        keys += "3";                        // one work for the whole class
        keys += w == 1 ? "\r" : "\x1b[B\r"; // the picker stays on the last work
        // The keys name no student, so the order of this loop alone ties a grade to its cell. For
        // work 2, student 1 holds 43 and gets "44", Enter, "j"; for work 4 he holds 69 and gets
        // "70", Enter, "n".
        for (std::uint8_t s = 1; s <= maxStudents; ++s) {
            std::uint8_t old = largestGrade(s, w);
            switch (actionFor(s, w)) {
            case 0:
                keys += (old == 100 ? "00" : twoDigits(old)) + "\r";
                break;
            case 1:
                keys += twoDigits(otherGrade(old)) + "\rj";
                break;
            default:
                keys += twoDigits(otherGrade(old)) + "\rn";
                break;
            }
        }
    }
    keys += "4J"; // print, "Is dat accoord ? "
    keys += "5J"; // leave (the list is saved), "Wilt U stoppen ?"
    return keys;
}

// Only a confirmed replacement changes a cell: (1, 2) goes from 43 to 44, while (1, 4) keeps 69.
std::uint8_t gradeAfterSession(std::uint8_t s, std::uint8_t w) {
    std::uint8_t old = largestGrade(s, w);
    return actionFor(s, w) == 1 ? otherGrade(old) : old;
}

std::string scriptFromTerminalKeys(std::string_view keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The arrow sequences are tested before the lone ESC, which would otherwise turn Down into
        // {Esc} followed by "[B". Skipping 2 here plus the loop's own step consumes the three
        // bytes. Near the end substr just returns fewer characters, which match neither arrow.
        if (keys.substr(i, 3) == "\x1b[B") {
            out += "{Down}";
            i += 2;
        } else if (keys.substr(i, 3) == "\x1b[A") {
            out += "{Up}";
            i += 2;
        } else if (keys[i] == '\r') {
            out += "{Enter}";
        } else if (keys[i] == '\x1b') {
            out += "{Esc}";
        } else if (keys[i] == '{') {
            out += "{LBrace}";
        } else {
            out += keys[i];
        }
    }
    return out;
}

} // namespace bench
