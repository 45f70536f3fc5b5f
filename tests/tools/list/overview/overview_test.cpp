#include "tools/list/overview/overview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <tuple>

#include "files/platform_settings.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "tools/list/class/class_sheet.h"
#include "tools/list/class/subject_names.h"
#include "tools/list/lists/list_access.h"
#include "tools/list/overview/overview_grid.h"
#include "tools/list/overview/overview_norm.h"
#include "tools/list/overview/overview_outputs.h"

namespace {

OverviewGrade average(int hundredths) {
    OverviewGrade g;
    g.kind = OverviewGrade::Kind::average;
    g.hundredths = hundredths;
    g.whole = (hundredths + 50) / 100;
    return g;
}
OverviewGrade kind(OverviewGrade::Kind k) {
    OverviewGrade g;
    g.kind = k;
    return g;
}

// The year grade by hand: the weighted mean of the period averages as they
// are shown, rounded with halves up, the whole grade from the same mean.
TEST(OverviewYearGrade, WeightedMeanOfThePeriodsThatHaveAnAverage) {
    using K = OverviewGrade::Kind;
    const struct {
        std::vector<OverviewGrade> periods;
        std::vector<unsigned> weights;
        K kind;
        int hundredths, whole;
    } cases[] = {
        // (6.40 + 7.10) / 2 = 6.75 -> 6.75, whole 7
        {{average(640), average(710)}, {1, 1}, K::average, 675, 7},
        // (5.00 + 5.00 + 2 x 6.00) / 4 = 5.50: the whole grade 6 (halves up)
        {{average(500), average(500), average(600)}, {1, 1, 2}, K::average, 550, 6},
        // (5.33 + 5.34 + 2 x 5.55) / 4 = 5.4425 -> 5.44, whole 5
        {{average(533), average(534), average(555)}, {1, 1, 2}, K::average, 544, 5},
        // (7.01 + 2 x 7.00) / 3 = 7.00333 -> 7.00; (6.99 + 7.00)/2 = 6.995 -> 7.00
        {{average(701), average(700)}, {1, 2}, K::average, 700, 7},
        {{average(699), average(700)}, {1, 1}, K::average, 700, 7},
        // (5.49 + 5.50) / 2 = 5.495: shown 5.50, whole 5 (from the exact mean)
        {{average(549), average(550)}, {1, 1}, K::average, 550, 5},
        // a period without an average, or without the student, is left out
        {{average(800), kind(K::none), average(600)}, {1, 1, 2}, K::average, 667, 7},
        {{kind(K::missing), average(450), kind(K::missing)}, {1, 1, 2}, K::average, 450, 5},
        // x in every period that has the student: x
        {{kind(K::x), kind(K::missing), kind(K::x)}, {1, 1, 1}, K::x, -1, -1},
        {{kind(K::missing), kind(K::missing)}, {1, 1}, K::missing, -1, -1},
        {{kind(K::none), kind(K::x)}, {1, 1}, K::none, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hundredths);
        OverviewGrade year = yearGrade(c.periods, c.weights);
        EXPECT_EQ(c.kind, year.kind);
        EXPECT_EQ(c.hundredths, year.hundredths);
        EXPECT_EQ(c.whole, year.whole);
    }
}

// Each rule of the norm passes and fails on its own; the verdict names every
// rule that fails.
TEST(OverviewNorm, EachRuleNamedWhereItFails) {
    Norm norm;
    norm.maxShortfall = 2;
    norm.minAverage = 600;
    norm.core = {"NE", "EN", "WI"};
    norm.coreMaxShortfall = 1;
    const struct {
        // whole grade and average per subject; core or not
        std::vector<std::tuple<int, int, bool>> grades;
        const char* verdict;
    } cases[] = {
        {{{7, 700, true}, {6, 620, true}, {5, 540, false}}, "voldoet"},
        // two points are within "ten hoogste 2"
        {{{7, 700, true}, {4, 440, false}, {8, 800, false}}, "voldoet"},
        {{{7, 700, true}, {4, 440, false}, {8, 800, false}, {5, 500, false}},
         "3 tekortpunten, ten hoogste 2"},
        {{{6, 560, true}, {6, 600, false}, {6, 590, false}}, "gemiddelde 5,83, ten minste 6,00"},
        {{{5, 500, true}, {5, 540, true}, {9, 900, false}},
         "2 tekortpunten in NE EN WI, ten hoogste 1"},
        {{{3, 300, true}, {6, 600, false}},
         "3 tekortpunten, ten hoogste 2; gemiddelde 4,50, ten minste 6,00; 3 tekortpunten in NE "
         "EN WI, ten hoogste 1"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        NormFigures f;
        for (const auto& [whole, hundredths, core] : c.grades)
            countGrade(f, core, whole, hundredths);
        finishFigures(f);
        EXPECT_EQ(c.verdict, normVerdict(norm, f, ','));
        EXPECT_EQ(std::string(c.verdict) == "voldoet", meetsNorm(norm, f));
    }
    EXPECT_EQ("ten hoogste 2 tekortpunten; gemiddelde ten minste 6,00; NE EN WI ten hoogste 1 "
              "tekortpunt",
              normText(norm, ','));
    EXPECT_EQ("", normVerdict(Norm{}, NormFigures{1, 1, 0, 500, 1, 500}, ','));
}

TEST(OverviewNorm, ValuesAsTheFilesAndOptionsTakeThem) {
    const struct {
        const char* text;
        bool ok;
        int hundredths;
    } averages[] = {{"6", true, 600}, {"5,5", true, 550}, {"5.55", true, 555}, {"10", true, 1000},
                    {"1", true, 100}, {"0.5", false, 0},  {"11", false, 0},    {"5,555", false, 0},
                    {"5,", false, 0}, {",5", false, 0},   {"6a", false, 0},    {"", false, 0}};
    for (const auto& a : averages) {
        SCOPED_TRACE(a.text);
        int h = 0;
        EXPECT_EQ(a.ok, parseAverageLimit(a.text, h));
        if (a.ok) {
            EXPECT_EQ(a.hundredths, h);
        }
    }
    unsigned points = 0;
    EXPECT_TRUE(parseShortfallPoints("0", points));
    EXPECT_EQ(0u, points);
    EXPECT_TRUE(parseShortfallPoints("12", points));
    EXPECT_EQ(12u, points);
    EXPECT_FALSE(parseShortfallPoints("100", points));
    EXPECT_FALSE(parseShortfallPoints("-1", points));
    EXPECT_TRUE(validSubjectCodes("NE EN WI"));
    EXPECT_TRUE(validSubjectCodes("ne,en, w"));
    EXPECT_FALSE(validSubjectCodes("NED"));
    EXPECT_FALSE(validSubjectCodes(" , "));
    EXPECT_EQ((std::vector<std::string>{"NE", "EN", "W"}), coreCodes("ne,en, w"));
    EXPECT_TRUE(validSubjectNames("NT:Natuurkunde, LV:Levensbeschouwing"));
    EXPECT_FALSE(validSubjectNames("NT Natuurkunde"));
    EXPECT_FALSE(validSubjectNames("NTX:Natuurkunde"));
    EXPECT_FALSE(validSubjectNames("NT:"));
}

class SubjectNames : public TempDirTest {};

// Built in, changed and extended by subject_names, and a code unknown to both
// shown as it is.
TEST_F(SubjectNames, BuiltInExtendedBySettingUnknownAsGiven) {
    clearPlatformSettings();
    EXPECT_EQ("Nederlands", subjectName("NE"));
    EXPECT_EQ("Wiskunde", subjectName("wi"));
    EXPECT_EQ("Lichamelijke opvoeding", subjectName("LO"));
    EXPECT_EQ("NT", subjectName("NT"));
    EXPECT_EQ("Q", subjectName("Q_"));
    writeFile("kwanto.conf", "subject_names = NT:Natuur en techniek, ne:Nederlandse taal\n");
    std::string why;
    ASSERT_TRUE(readSettingsFile("kwanto.conf", why)) << why;
    EXPECT_EQ("Natuur en techniek", subjectName("NT"));
    EXPECT_EQ("Nederlandse taal", subjectName("NE"));
    EXPECT_EQ("Engels", subjectName("EN"));
    clearPlatformSettings();
}

// Lists written by the program's writer, read back as an overview.
class OverviewOfLists : public TempDirTest {
  protected:
    // A list of a subject and class with the students (label, name, grade
    // in tenths or 0 for none) and one work.
    void writeList(const std::string& folder, const std::string& subject, const std::string& klas,
                   const std::vector<std::tuple<std::string, std::string, int, int>>& students) {
        ::mkdir((dir + "/" + folder).c_str(), 0700);
        resetGradeList();
        std::string name = "KL" + subject + klas + ".SDF";
        gradeList.fileName = std::string_view(name);
        gradeList.subject = std::string_view(subject);
        gradeList.classCode = std::string_view(klas);
        std::uint8_t a = addSampleWork("Toets", 1), b = addSampleWork("Proefwerk", 2);
        for (const auto& [label, studentName, ga, gb] : students) {
            std::uint8_t s = addSampleStudent(studentName, label);
            if (ga > 0)
                grade(s, a) = static_cast<std::uint8_t>(ga);
            if (gb > 0)
                grade(s, b) = static_cast<std::uint8_t>(gb);
        }
        // The writer writes in the current folder: the list is moved after.
        ASSERT_EQ(0, writeGradeListFile(name, "05/01/27"));
        ASSERT_EQ(0, std::rename(name.c_str(), (dir + "/" + folder + "/" + name).c_str()));
    }
    // The student of the overview by name.
    static const OverviewStudent* find(const OverviewClass& c, const std::string& name) {
        for (const OverviewStudent& s : c.students)
            if (s.name == name)
                return &s;
        return nullptr;
    }
};

// Every subject's average is the one show computes from that list; students
// are matched by number, by name in another order and spelling, a student
// found in some lists only is in the overview with those, and an x-student
// is x and not counted.
TEST_F(OverviewOfLists, AveragesAsShowMatchedByNumberAndName) {
    writeList("p", "NE", "3B_",
              {{"1023", "Daan de Boer", 75, 80},
               {"1024", "Anna Berg", 45, 50},
               {"x1025", "Zo\x89 Jansen", 60, 0}});
    // WI numbers its students in its own order: matched by name, Zoe without
    // her accent and with the surname first.
    writeList(
        "p", "WI", "3B_",
        {{"1", "Anna Berg", 62, 0}, {"2", "Jansen Zoe", 34, 90}, {"3", "Daan de Boer", 55, 55}});
    // EN has the roster's numbers, with a name written otherwise: matched by number.
    writeList("p", "EN", "3B_", {{"1023", "D. de Boer", 50, 0}, {"1024", "Anna Berg", 0, 0}});
    writeList("p", "NE", "4A_", {{"2001", "Piet Smit", 70, 70}});

    Overview o;
    ASSERT_TRUE(readOverview({{"", {dir + "/p"}, 1}}, Norm{}, o));
    ASSERT_EQ(2u, o.classes.size());
    const OverviewClass& c = o.classes[0];
    EXPECT_EQ("3B", c.classCode);
    ASSERT_EQ(3u, c.subjects.size());
    EXPECT_EQ("EN", c.subjects[0].code);
    EXPECT_EQ("Engels", c.subjects[0].name);
    EXPECT_EQ("NE", c.subjects[1].code);
    EXPECT_EQ("WI", c.subjects[2].code);
    ASSERT_EQ(3u, c.students.size());
    EXPECT_EQ("4A", o.classes[1].classCode);

    // The averages of each list as classSheet gives them, student by student.
    // Each list's name of a student, and the overview's.
    auto overviewName = [](const std::string& n) {
        return n == "Jansen Zoe"   ? std::string("Zoë Jansen")
               : n == "D. de Boer" ? std::string("Daan de Boer")
                                   : n;
    };
    const char* const subjects[] = {"EN", "NE", "WI"};
    for (std::size_t s = 0; s < 3; ++s) {
        ASSERT_EQ(0, loadList(dir + "/p/KL" + subjects[s] + "3B_.SDF"));
        ClassSheet sheet = classSheet();
        for (const SheetStudent& ss : sheet.students) {
            SCOPED_TRACE(std::string(subjects[s]) + " " + ss.name);
            const OverviewStudent* st = find(c, overviewName(ss.name));
            ASSERT_NE(nullptr, st);
            const OverviewGrade& g = st->year[s];
            if (!ss.averaged) {
                EXPECT_EQ(OverviewGrade::Kind::x, g.kind);
            } else if (ss.average.hundredths < 0) {
                EXPECT_EQ(OverviewGrade::Kind::none, g.kind);
            } else {
                EXPECT_EQ(ss.average.hundredths, g.hundredths);
                EXPECT_EQ(ss.average.whole, g.whole);
            }
        }
    }
    const OverviewStudent* daan = find(c, "Daan de Boer");
    const OverviewStudent* zoe = find(c, "Zoë Jansen");
    ASSERT_NE(nullptr, daan);
    ASSERT_NE(nullptr, zoe);
    EXPECT_EQ("1023", daan->label);
    // Daan: EN 5.00 (5), NE 7.83 (8), WI 5.50 (6): one below 6, one point.
    EXPECT_EQ(500, daan->year[0].hundredths);
    EXPECT_EQ(783, daan->year[1].hundredths);
    EXPECT_EQ(550, daan->year[2].hundredths);
    EXPECT_EQ(1, daan->figures.insufficient);
    EXPECT_EQ(1, daan->figures.shortfall);
    EXPECT_EQ(611, daan->figures.mean); // (500 + 783 + 550) / 3 = 611
    // Zoë is x in NE, not in EN at all, and 7.13 in WI: only WI counts.
    EXPECT_EQ(OverviewGrade::Kind::missing, zoe->year[0].kind);
    EXPECT_EQ(OverviewGrade::Kind::x, zoe->year[1].kind);
    EXPECT_EQ(713, zoe->year[2].hundredths);
    EXPECT_EQ(1u, zoe->figures.counted);
    EXPECT_EQ(713, zoe->figures.mean);
}

// Three periods with weights: per subject the period averages and the year
// grade computed by hand; a period without the list is left out.
TEST_F(OverviewOfLists, ThreePeriodsMakeTheYear) {
    writeList("p1", "NE", "3B_", {{"1023", "Daan de Boer", 50, 50}, {"1024", "Anna Berg", 80, 80}});
    writeList("p2", "NE", "3B_", {{"1023", "Daan de Boer", 60, 60}, {"1024", "Anna Berg", 70, 75}});
    writeList("p3", "NE", "3B_", {{"1023", "Daan de Boer", 70, 70}, {"1024", "Anna Berg", 0, 0}});
    writeList("p1", "WI", "3B_", {{"1023", "Daan de Boer", 40, 40}, {"1024", "Anna Berg", 90, 90}});
    Overview o;
    ASSERT_TRUE(readOverview(
        {{"P1", {dir + "/p1"}, 1}, {"P2", {dir + "/p2"}, 1}, {"P3", {dir + "/p3"}, 2}}, Norm{}, o));
    ASSERT_EQ(1u, o.classes.size());
    const OverviewStudent* daan = find(o.classes[0], "Daan de Boer");
    const OverviewStudent* anna = find(o.classes[0], "Anna Berg");
    ASSERT_NE(nullptr, daan);
    ASSERT_NE(nullptr, anna);
    // NE Daan: (5.00 + 6.00 + 2 x 7.00) / 4 = 6.25, whole 6.
    EXPECT_EQ(625, daan->year[0].hundredths);
    EXPECT_EQ(6, daan->year[0].whole);
    // NE Anna: P2 is (70 + 2 x 75) / 3 = 7.33; P3 without grades: (8.00 + 7.33) / 2 = 7.665
    EXPECT_EQ(733, anna->periods[0][1].hundredths);
    EXPECT_EQ(OverviewGrade::Kind::none, anna->periods[0][2].kind);
    EXPECT_EQ(767, anna->year[0].hundredths);
    EXPECT_EQ(8, anna->year[0].whole);
    // WI only in P1: the year is P1's.
    EXPECT_EQ(400, daan->year[1].hundredths);
    EXPECT_EQ(OverviewGrade::Kind::missing, daan->periods[1][1].kind);

    OverviewGrid grid = overviewGrid(o, o.classes[0], ',');
    ASSERT_EQ(4u, grid.rows.size());
    std::vector<std::string> heads;
    for (const OverviewCell& cell : grid.rows[1])
        heads.push_back(cell.text);
    EXPECT_EQ((std::vector<std::string>{"Nr", "Naam", "P1", "P2", "P3", "Jaar", "Afr.", "P1", "P2",
                                        "P3", "Jaar", "Afr.", "Onv.", "Tekort", "Gem."}),
              heads);
    EXPECT_EQ("Nederlands", grid.rows[0][2].text);
    EXPECT_EQ("Wiskunde", grid.rows[0][7].text);
}

// A list that cannot be read is left out, and said so by the result.
TEST_F(OverviewOfLists, AListThatCannotBeReadIsLeftOut) {
    writeList("p", "NE", "3B_", {{"1023", "Daan de Boer", 75, 80}});
    writeFile("p/KLWI3B_.SDF", "no list\n");
    Overview o;
    EXPECT_FALSE(readOverview({{"", {dir + "/p"}, 1}}, Norm{}, o));
    ASSERT_EQ(1u, o.classes.size());
    ASSERT_EQ(1u, o.classes[0].subjects.size());
    EXPECT_EQ("NE", o.classes[0].subjects[0].code);
}

TEST_F(OverviewOfLists, CsvHasABlockPerClass) {
    writeList("p", "NE", "3B_", {{"1023", "Daan de Boer", 75, 80}});
    writeList("p", "NE", "3C_", {{"=1", "Anna Berg", 45, 0}});
    Overview o;
    Norm norm;
    norm.maxShortfall = 0;
    ASSERT_TRUE(readOverview({{"", {dir + "/p"}, 1}}, norm, o));
    EXPECT_EQ("Klas 3B\r\n"
              ",,Nederlands,,,,,\r\n"
              "Nr,Naam,Gem.,Afr.,Onv.,Tekort,Gem.,Norm\r\n"
              "1023,Daan de Boer,7.83,8,0,0,7.83,voldoet\r\n"
              "Norm: ten hoogste 0 tekortpunten\r\n"
              "\r\n"
              "Klas 3C\r\n"
              ",,Nederlands,,,,,\r\n"
              "Nr,Naam,Gem.,Afr.,Onv.,Tekort,Gem.,Norm\r\n"
              "'=1,Anna Berg,4.50,5,1,1,4.50,\"1 tekortpunt, ten hoogste 0\"\r\n"
              "Norm: ten hoogste 0 tekortpunten\r\n"
              "\r\n",
              overviewCsv(o));
}

} // namespace
