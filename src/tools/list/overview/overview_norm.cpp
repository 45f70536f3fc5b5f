/*
 * Checks a student's figures against the promotion norm and puts both norm and outcome into words.
 * Figures are gathered by countGrade once per subject and closed by finishFigures, which must run
 * before meetsNorm or normVerdict reads the mean. A limit of -1 switches its rule off, whereas 0
 * is a real limit, which is why the tests are written as >= 0.
 */
#include "tools/list/overview/overview_norm.h"

#include "files/platform_settings.h"
#include "i18n/messages.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/class/subject_names.h"

namespace {

std::string pointsText(int n) {
    return std::to_string(n) + (n == 1 ? " tekortpunt" : " tekortpunten");
}

std::string coreText(const Norm& norm) {
    std::string text;
    for (const std::string& code : norm.core)
        text += (text.empty() ? "" : " ") + code;
    return text;
}

} // namespace

// Runs of separators give no empty codes: in "NE, EN" the comma ends NE and the space after it
// finds nothing to add. A code given twice is kept twice.
std::vector<std::string> coreCodes(const std::string& text) {
    std::vector<std::string> codes;
    std::string code;
    // Goes one step past the end, where a space is made up, so that the last code is added like
    // the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == ',' || c == '\t') {
            if (!code.empty())
                codes.push_back(subjectCode(code));
            code.clear();
        } else {
            code += c;
        }
    }
    return codes;
}

// A setting that is absent, or a limit that does not parse, leaves the value already in `norm`
// alone. One that is present overwrites it, so values that should win over the files have to be
// put in afterwards.
void normFromSettings(Norm& norm) {
    unsigned points = 0;
    if (const char* v = platformSetting(Setting::normMaxShortfall);
        v && parseShortfallPoints(v, points))
        norm.maxShortfall = static_cast<int>(points);
    int hundredths = 0;
    if (const char* v = platformSetting(Setting::normMinAverage);
        v && parseAverageLimit(v, hundredths))
        norm.minAverage = hundredths;
    if (const char* v = platformSetting(Setting::normCore))
        norm.core = coreCodes(v);
    if (const char* v = platformSetting(Setting::normCoreMaxShortfall);
        v && parseShortfallPoints(v, points))
        norm.coreMaxShortfall = static_cast<int>(points);
}

// The core subjects and their limit are of use only together, so either one alone is a problem. A
// limit of 0 counts as given.
std::string normProblem(const Norm& norm) {
    if (!norm.core.empty() && norm.coreMaxShortfall < 0)
        return _("the core subjects of the norm need their most shortfall points "
                 "(norm_core_max_shortfall)");
    if (norm.core.empty() && norm.coreMaxShortfall >= 0)
        return _("the most shortfall points of the core subjects need the core subjects "
                 "(norm_core)");
    return "";
}

// The whole grade and the average are counted independently, and a negative one is skipped. A 4 in
// a core subject adds 1 to the insufficient grades and 2 to both shortfalls.
void countGrade(NormFigures& f, bool core, int whole, int hundredths) {
    if (whole >= 0 && whole < 6) {
        ++f.insufficient;
        f.shortfall += 6 - whole;
        if (core)
            f.coreShortfall += 6 - whole;
    }
    if (hundredths >= 0) {
        f.sum += hundredths;
        ++f.counted;
    }
}

void finishFigures(NormFigures& f) {
    auto n = static_cast<long>(f.counted);
    // Rounds halves up in whole numbers by adding half the divisor first: averages 550 and 601
    // have sum 1151, and (2302 + 2) / 4 gives 576 for the exact 575.5. Without averages the
    // division by zero is avoided.
    f.mean = n == 0 ? -1 : static_cast<int>((2 * f.sum + n) / (2 * n));
}

// Figures equal to a limit pass. The three comparisons are repeated in normVerdict and must change
// together with it; with no rule set this returns true for a student with an average, where the
// verdict is empty.
bool meetsNorm(const Norm& norm, const NormFigures& f) {
    if (f.counted == 0)
        return false;
    if (norm.maxShortfall >= 0 && f.shortfall > norm.maxShortfall)
        return false;
    if (norm.minAverage >= 0 && f.mean < norm.minAverage)
        return false;
    if (norm.coreMaxShortfall >= 0 && f.coreShortfall > norm.coreMaxShortfall)
        return false;
    return true;
}

std::string normVerdict(const Norm& norm, const NormFigures& f, char mark) {
    if (f.counted == 0 || !norm.any())
        return "";
    std::string verdict;
    // Failing rules are all reported, joined by "; ", instead of stopping at the first.
    auto add = [&](const std::string& rule) { verdict += (verdict.empty() ? "" : "; ") + rule; };
    if (norm.maxShortfall >= 0 && f.shortfall > norm.maxShortfall)
        add(pointsText(f.shortfall) + ", ten hoogste " + std::to_string(norm.maxShortfall));
    if (norm.minAverage >= 0 && f.mean < norm.minAverage)
        add("gemiddelde " + hundredthsText(f.mean, mark) + ", ten minste " +
            hundredthsText(norm.minAverage, mark));
    if (norm.coreMaxShortfall >= 0 && f.coreShortfall > norm.coreMaxShortfall)
        add(pointsText(f.coreShortfall) + " in " + coreText(norm) + ", ten hoogste " +
            std::to_string(norm.coreMaxShortfall));
    return verdict.empty() ? "voldoet" : verdict;
}

std::string normText(const Norm& norm, char mark) {
    std::string text;
    auto add = [&](const std::string& rule) { text += (text.empty() ? "" : "; ") + rule; };
    if (norm.maxShortfall >= 0)
        add("ten hoogste " + pointsText(norm.maxShortfall));
    if (norm.minAverage >= 0)
        add("gemiddelde ten minste " + hundredthsText(norm.minAverage, mark));
    if (norm.coreMaxShortfall >= 0)
        add(coreText(norm) + " ten hoogste " + pointsText(norm.coreMaxShortfall));
    return text;
}
