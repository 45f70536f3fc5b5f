/*
 * Turns the grade list held in global state into a self-contained ClassSheet and derives class
 * figures from it. classSheet does the collecting: it walks the works, then the students, converts
 * their texts and reads the program's own average texts back into integers. studentsAverage and
 * the two count functions then work on the finished sheet alone, without touching the global list.
 * Grades stay in tenths and averages in hundredths, so no floating point is involved; -1 stands
 * for an absent average and must be tested before any arithmetic.
 */
#include "tools/list/class/class_sheet.h"

#include <utility>

#include "editing/average.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_name.h"
#include "tools/list/text/list_texts.h"

namespace {

// The value of an average text: " 7.50" 750, "  .50" 50, " 8" 8, "--.--" -1.
int averageValue(std::string_view text) {
    int value = 0;
    bool digits = false;
    for (char c : text) {
        // A dash anywhere means no average, so it ends the scan at once. The decimal point and
        // blanks are simply skipped, which makes the result hundredths for a text with two
        // decimals and whole points for one without.
        if (c == '-')
            return -1;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            digits = true;
        }
    }
    return digits ? value : -1;
}

} // namespace

std::string tenthsText(std::uint8_t tenths, char mark) {
    // Written by hand: a grade is a few digits, called for every grade of a
    // list, where a number's text and two appends cost a multiple of it.
    char text[4];
    std::size_t n = 0;
    // Only a grade of 10 or more gets a third digit: 100 gives "10.0", while 5 gives "0.5". Even
    // 255, the largest value of the type, fills exactly the four characters.
    if (tenths >= 100)
        text[n++] = static_cast<char>('0' + tenths / 100);
    text[n++] = static_cast<char>('0' + tenths / 10 % 10);
    text[n++] = mark;
    text[n++] = static_cast<char>('0' + tenths % 10);
    return std::string(text, n);
}

std::string hundredthsText(int hundredths, char mark) {
    if (hundredths < 0)
        return "";
    std::string cents = std::to_string(hundredths % 100);
    // Without the added zero 705 would read "7.5" instead of "7.05".
    if (cents.size() < 2)
        cents.insert(0, 1, '0');
    return std::to_string(hundredths / 100) + mark + cents;
}

// Blanks are skipped wherever they stand, so " 5/ 3/94" gives 5 March 1994. Any text that is no
// real calendar date gives the all-zero SheetDate.
SheetDate parseListDate(std::string_view text) {
    int part[3] = {0, 0, 0};
    std::size_t p = 0;
    bool digitSeen[3] = {false, false, false};
    for (char c : text) {
        if (c == '/') {
            // Leaving at the third slash keeps p a valid index into the three parts.
            if (++p > 2)
                return {};
        } else if (c >= '0' && c <= '9') {
            part[p] = part[p] * 10 + (c - '0');
            digitSeen[p] = true;
            // Checked after each digit, so a long run of digits can't overflow the int.
            if (part[p] > 99)
                return {};
        } else if (c != ' ') {
            return {};
        }
    }
    // The digits are tracked apart from the values because year 00 is valid: "01/02/00" is a date,
    // "01/02/" is not.
    if (p != 2 || !digitSeen[0] || !digitSeen[1] || !digitSeen[2])
        return {};
    int year = part[2] < 80 ? 2000 + part[2] : 1900 + part[2];
    int month = part[1], day = part[0];
    // February is given 29 days here; the leap year test below rejects the 29th in other years.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return {};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return {};
    return {year, month, day};
}

std::string sheetWorkLetter(std::size_t k) {
    return std::string(1, workLetter(static_cast<std::uint8_t>(k + 1)));
}

ClassSheet classSheet() {
    ClassSheet sheet;
    std::string_view name = gradeList.fileName.view();
    ListNameParts parts;
    // The codes in the file name take precedence; the list's own fields serve only when the name
    // doesn't parse.
    if (parseListFileName(name, parts)) {
        sheet.subject = std::string(parts.subject.view());
        sheet.classCode = std::string(parts.classCode.view());
    } else {
        sheet.subject = std::string(gradeList.subject.view());
        sheet.classCode = std::string(gradeList.classCode.view());
    }
    for (std::uint8_t i = 1; i <= 3; ++i)
        sheet.headerTexts[i - 1] = fromListText(headerText(i), headerSource(i));

    // weightedAverage gets no index but works from the current selections, so both loops move
    // them. They are saved here and put back before the return.
    std::uint8_t keepStudent = currentStudent(), keepWork = currentWork();
    sheet.works.reserve(workCount());
    sheet.students.reserve(studentCount());
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        SheetWork sw;
        sw.title = fromListText(work(w).title, work(w).titleSource);
        sw.weight = work(w).weight;
        std::string date = fromListText(work(w).date, work(w).dateSource);
        while (!date.empty() && (date.back() == '?' || date.back() == ' '))
            date.pop_back();
        sw.dateText = date;
        sw.date = parseListDate(date);
        currentWork() = w;
        sw.classAverage = averageValue(weightedAverage(ListKind::works, 2));
        sheet.works.push_back(std::move(sw));
    }
    // The works must already be in the sheet, since this pass also updates their below, lowest,
    // highest and graded fields.
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        SheetStudent st;
        st.label = fromListText(student(s).label, student(s).labelSource);
        st.name = fromListText(student(s).name, student(s).nameSource);
        st.extra = fromListText(student(s).extra, student(s).extraSource);
        st.averaged = student(s).label.at(1) != 'x';
        st.grades.reserve(workCount());
        for (std::uint8_t w = 1; w <= workCount(); ++w) {
            GradeCell g = grade(s, w);
            SheetGrade sg;
            if (g == openGrade) {
                sg.kind = SheetGrade::Kind::open;
            } else if (g >= 1 && g <= 100) {
                sg.kind = SheetGrade::Kind::grade;
                sg.tenths = g;
                // Grades of an "x" student count in the work's figures too; only the student's own
                // average is left out.
                SheetWork& sw = sheet.works[w - 1];
                if (isBelowPass(g)) {
                    ++st.below;
                    ++sw.below;
                }
                // lowest starts at 0, which no grade can undercut, so the first grade is taken
                // unconditionally.
                if (sw.graded == 0 || g < sw.lowest)
                    sw.lowest = g;
                if (g > sw.highest)
                    sw.highest = g;
                ++sw.graded;
            }
            // Pushed even when the cell holds no grade, so that the index in grades stays the
            // index in works.
            st.grades.push_back(sg);
        }
        if (st.averaged) {
            currentStudent() = s;
            st.average.hundredths = averageValue(weightedAverage(ListKind::students, 2));
            st.average.whole = averageValue(weightedAverage(ListKind::students, 0));
        }
        sheet.students.push_back(std::move(st));
    }
    currentStudent() = keepStudent;
    currentWork() = keepWork;
    return sheet;
}

int studentsAverage(const ClassSheet& sheet, std::size_t* count) {
    long sum = 0;
    std::size_t n = 0;
    for (const SheetStudent& s : sheet.students) {
        if (s.averaged && s.average.hundredths >= 0) {
            sum += s.average.hundredths;
            ++n;
        }
    }
    // Set before the early return, so the caller gets 0 when no student has an average.
    if (count != nullptr)
        *count = n;
    if (n == 0)
        return -1;
    // Adding half the divisor before the integer division rounds halves up: 750 and 755 give (3010
    // + 2) / 4 = 753.
    return static_cast<int>((2 * sum + static_cast<long>(n)) / (2 * static_cast<long>(n)));
}

namespace {

// Clamping to 1..10 keeps the index within the ten counters.
void countWhole(GradeCounts& counts, int whole) {
    if (whole < 1)
        whole = 1;
    if (whole > 10)
        whole = 10;
    ++counts[static_cast<std::size_t>(whole - 1)];
}

} // namespace

GradeCounts wholeGradeCounts(const ClassSheet& sheet) {
    GradeCounts counts{};
    for (const SheetStudent& s : sheet.students)
        if (s.averaged && s.average.whole >= 0)
            countWhole(counts, s.average.whole);
    return counts;
}

GradeCounts workGradeCounts(const ClassSheet& sheet, std::size_t work) {
    GradeCounts counts{};
    for (const SheetStudent& s : sheet.students) {
        // A work index beyond the student's grades is skipped, so an unknown work yields ten
        // zeros.
        if (work >= s.grades.size() || s.grades[work].kind != SheetGrade::Kind::grade)
            continue;
        // Tenths to whole points: 54 gives 5 and 55 gives 6, while 4 gives 0, which countWhole
        // raises to 1.
        countWhole(counts, (s.grades[work].tenths + 5) / 10);
    }
    return counts;
}
