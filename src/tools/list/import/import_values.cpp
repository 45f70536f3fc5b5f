#include "tools/list/import/import_values.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "files/charset.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/text/plain_text.h"
#include "tools/list/text/text_encoding.h"

namespace {

// The numbers of a date text split at its separators ("12-09-2023" gives
// 12, 9, 2023), with how many digits each had. False for another character
// or more than three parts.
bool dateParts(std::string_view text, char separator, int part[3], int digits[3]) {
    int p = 0;
    part[0] = part[1] = part[2] = 0;
    digits[0] = digits[1] = digits[2] = 0;
    for (char c : text) {
        if (c == separator) {
            if (++p > 2)
                return false;
        } else if (isDigit(c)) {
            if (++digits[p] > 4)
                return false;
            part[p] = part[p] * 10 + (c - '0');
        } else if (c != ' ') {
            return false;
        }
    }
    return p == 2 && digits[0] > 0 && digits[1] > 0 && digits[2] > 0;
}

SheetDate checkedDate(int year, int month, int day) {
    if (year < 1980 || year > 2079)
        return {};
    using namespace std::chrono;
    year_month_day d{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                     std::chrono::day(static_cast<unsigned>(day))};
    if (month < 1 || month > 12 || day < 1 || !d.ok())
        return {};
    return {year, month, day};
}

// A two-digit year as the list reads it: 80..99 the 1900s, 00..79 the 2000s.
int fullYear(int year, int digits) {
    if (digits > 2)
        return year;
    return year < 80 ? 2000 + year : 1900 + year;
}

} // namespace

bool parseHundredths(std::string_view text, long& hundredths) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool mark = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            if (mark)
                return false;
            mark = true;
        } else if (!isDigit(c)) {
            return false;
        } else if (!mark) {
            if (++wholeDigits > 9)
                return false;
            whole = whole * 10 + (c - '0');
        } else {
            // Decimals past the second must be zeros: 7.500 is 7.5.
            if (++fractionDigits > 2) {
                if (c != '0')
                    return false;
                continue;
            }
            fraction = fraction * 10 + (c - '0');
        }
    }
    if (wholeDigits == 0 && fractionDigits == 0)
        return false;
    if (fractionDigits == 1)
        fraction *= 10;
    hundredths = whole * 100 + fraction;
    if (negative)
        hundredths = -hundredths;
    return true;
}

bool parseGradeText(std::string_view text, GradeCell& cell, std::string& why) {
    text = trimmed(text);
    if (text.empty()) {
        cell = noGrade;
        return true;
    }
    if (text == "?" || text == "???") {
        cell = openGrade;
        return true;
    }
    long value = 0;
    if (!parseHundredths(text, value)) {
        why = _("is no grade");
        return false;
    }
    if (value < 100 || value > 1000) {
        why = _("is no grade from 1 to 10");
        return false;
    }
    if (value % 10 != 0) {
        why = _("has more decimals than the one a grade has");
        return false;
    }
    cell = static_cast<GradeCell>(value / 10);
    return true;
}

std::uint8_t pointsGrade(long pointsHundredths, long maxHundredths, long nTermHundredths) {
    // Every value below is the grade times 100 * L, so that the rule is
    // computed exactly and rounded once, at the end.
    const long long s = pointsHundredths, l = maxHundredths, n = nTermHundredths;
    long long grade = 900 * s + n * l;
    if (n > 100)
        grade = std::min({grade, 100 * l + 1800 * s, 1000 * l - 450 * (l - s)});
    else if (n < 100)
        grade = std::max({grade, 100 * l + 450 * s, 1000 * l - 1800 * (l - s)});
    grade = std::clamp(grade, 100 * l, 1000 * l);
    return static_cast<std::uint8_t>((grade + 5 * l) / (10 * l));
}

std::uint8_t cesuurGrade(long pointsHundredths, long maxHundredths, long cesuurHundredths) {
    // The grade in tenths is num / den on the line of the score; rounded
    // once, halves up, in whole numbers.
    const long long s = pointsHundredths, l = maxHundredths, c = cesuurHundredths;
    long long num = 0, den = 1;
    if (s <= c) {
        num = 10 * c + 45 * s;
        den = c;
    } else {
        num = 55 * (l - c) + 45 * (s - c);
        den = l - c;
    }
    long long tenths = (2 * num + den) / (2 * den);
    return static_cast<std::uint8_t>(std::clamp(tenths, 10LL, 100LL));
}

SheetDate parseSheetDate(std::string_view text) {
    text = trimmed(text);
    if (text.empty())
        return {};
    int part[3], digits[3];
    // 2023-09-12, also with a time after it as some readers give a date.
    std::string_view day = text.substr(0, text.find_first_of(" T"));
    if (day.size() == 10 && day[4] == '-' && dateParts(day, '-', part, digits) && digits[0] == 4)
        return checkedDate(part[0], part[1], part[2]);
    for (char separator : {'-', '/', '.'})
        if (dateParts(text, separator, part, digits) && digits[0] <= 2 && digits[1] <= 2 &&
            (digits[2] == 2 || digits[2] == 4))
            return checkedDate(fullYear(part[2], digits[2]), part[1], part[0]);
    // A workbook's date is a number of days: day 1 is 1 January 1900, and
    // spreadsheets count a 29 February 1900 that never was, so from day 61
    // on the days count from 30 December 1899.
    long serial = 0;
    if (!parseHundredths(text, serial) || serial < 6100 || serial > 10000000)
        return {};
    using namespace std::chrono;
    year_month_day d{sys_days{std::chrono::year(1899) / December / 30} + days{serial / 100}};
    return checkedDate(static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())),
                       static_cast<int>(unsigned(d.day())));
}

std::string listDateText(const SheetDate& date) {
    return std::string(dateText(static_cast<std::uint8_t>(date.day),
                                static_cast<std::uint8_t>(date.month),
                                static_cast<std::uint16_t>(date.year))
                           .view());
}

std::string cellText(std::string_view text) {
    text = trimmed(text);
    if (text.size() >= 2 && text[0] == '\'' &&
        std::string_view("=+-@").find(text[1]) != std::string_view::npos)
        text.remove_prefix(1);
    return std::string(text);
}
