#include "gradelist/sdf_file.h"

#include <string>
#include <vector>

#include "console/ui_state.h"
#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/text.h"
#include "support/temp_dir.h"

namespace {

class SdfReading : public TempDirTest {
  protected:
    void open(std::string_view bytes) {
        writeFile("T.SDF", bytes);
        ASSERT_EQ(0, openTextRead("T.SDF"));
    }
    void TearDown() override {
        closeTextRead();
        TempDirTest::TearDown();
    }
};

std::vector<std::string> fields(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i)
        out.emplace_back(readField().view());
    return out;
}

TEST_F(SdfReading, FieldsFollowTheFieldRule) {
    const std::string fifty(50, 'a');
    const struct {
        std::string bytes;
        std::vector<std::string> fields;
    } cases[] = {
        {"A,B\r\nC", {"A", "B", "C", ""}}, // the next field drops CR LF
        {"A,\r\nB", {"A", "B", ""}},       // a comma before the line end adds nothing
        {"A\r\n\r\nB", {"A", "", "B"}},    // an empty line is one empty field
        {"\"A,B\",C", {"A", "B", "C"}},    // quotes dropped, the comma still splits
        {"A\nB\r\nC", {"A", "B", "C"}},    // a bare LF ends a line too
        {"A,\nB\n\nC", {"A", "B", "", "C"}},
        {"A\tB\x01"
         "C",
         {"ABC"}},                       // so is every control character
        {"A", {"A", "", ""}},            // past the end every field is empty
        {fifty + "bcd,E", {fifty, "E"}}, // 50 kept, the rest of the field dropped
        {"7.5,7,5", {"7.5", "7", "5"}},
        {"\x81"
         "\xFF",
         {"\x81"
          "\xFF"}}, // code page letters are kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        open(c.bytes);
        EXPECT_EQ(c.fields, fields(c.fields.size()));
        closeTextRead();
    }
}

TEST_F(SdfReading, AVeryLongFieldKeepsFiftyAndEnds) {
    open(std::string(1 << 20, 'z') + "\r\nNEXT");
    EXPECT_EQ(std::string(50, 'z'), std::string(readField().view()));
    EXPECT_EQ("NEXT", std::string(readField().view()));
}

// What a header section gives.
struct Header {
    std::uint8_t result;
    std::string school, course, teacher, updated;
    std::uint8_t works;
    std::string next; // the field after the section's end
};

Header readHeaderOf(std::string_view bytes) {
    clearGradeList();
    writeFile("H.SDF", bytes);
    Header h{};
    if (openTextRead("H.SDF") != 0)
        return h;
    h.result = readHeaderSection();
    h.school = headerText(1).view();
    h.course = headerText(2).view();
    h.teacher = headerText(3).view();
    h.updated = gradeList.updated.view();
    h.works = workCount();
    while (!textEoln())
        readField();
    h.next = readField().view();
    closeTextRead();
    return h;
}

const std::string sep = "--------------------\r\n";

TEST_F(SdfReading, HeaderSectionRules) {
    const struct {
        std::string bytes;
        Header header;
    } cases[] = {
        {"SCHOOL:Oost\r\nCURSUS:1993\r\nDOCENT:H. Leraar\r\n" + sep + "1,A",
         {0, "Oost", "1993", "H. Leraar", "  /  /  ", 0, "1"}},
        {"SCHOOL: 'Oost\r\n" + sep, {0, "Oost", "", "", "  /  /  ", 0, ""}},
        {"SCHOOL\r\n" + sep, {0, "SCHOOL", "", "", "  /  /  ", 0, ""}},
        {"SCHOOL:\r\n" + sep, {0, "", "", "", "  /  /  ", 0, ""}},
        {"SCHOOL:-\r\n" + sep, {0, "-", "", "", "  /  /  ", 0, ""}}, // the last one stays
        {"school:Oost\r\n" + sep, {0, "", "", "", "  /  /  ", 0, ""}},
        {"SCHOOLJAAR:1993\r\n" + sep, {0, "1993", "", "", "  /  /  ", 0, ""}},
        {"SCHOOL:Een school met een lange naam\r\n" + sep,
         {0, "Een school met een l", "", "", "  /  /  ", 0, ""}},
        {"SCHOOL:A\r\nSCHOOL:B\r\n" + sep, {0, "B", "", "", "  /  /  ", 0, ""}},
        {"VAK:NE\r\nKLAS:3B_\r\n---,,,\r\n2,B", {0, "", "", "", "  /  /  ", 0, "2"}},
        {"WERK:,,\r\nWEGING:,,\r\nDATUM: 5/ 3/93,,\r\n" + sep + "1",
         {0, "", "", "", " 5/ 3/93", 0, "1"}},
        {"WERK:,,,A,B\r\nDATUM:01/01/01,,,x,y,z\r\n" + sep, {0, "", "", "", "01/01/01", 3, ""}},
        {"WERK:,,,A,,C,\r\n" + sep, {0, "", "", "", "", 3, ""}},
        // a work's title or date that starts like a tag or the separator
        {"WERK:,,,A,---\r\nWEGING:,,,1,2\r\nDATUM:01/01/01,,,x,DATUM\r\n" + sep + "1",
         {0, "", "", "", "01/01/01", 2, "1"}},
        {"WERK:,,,SCHOOL:X\r\n" + sep, {0, "", "", "", "", 1, ""}},
        {"SCHOOL:Oost\r\nCURSUS:1993\r\n", {3, "Oost", "1993", "", "  /  /  ", 0, ""}},
        {"", {3, "", "", "", "  /  /  ", 0, ""}},
        {"\r\r\r\r", {3, "", "", "", "  /  /  ", 0, ""}},
        {"\n\n\n\n", {3, "", "", "", "  /  /  ", 0, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Header h = readHeaderOf(c.bytes);
        EXPECT_EQ(c.header.result, h.result);
        EXPECT_EQ(c.header.school, h.school);
        EXPECT_EQ(c.header.course, h.course);
        EXPECT_EQ(c.header.teacher, h.teacher);
        EXPECT_EQ(c.header.updated, h.updated);
        EXPECT_EQ(c.header.works, h.works);
        if (c.header.result == 0) {
            EXPECT_EQ(c.header.next, h.next);
        }
    }
}

TEST_F(SdfReading, WorkLinesFillTheWorks) {
    readHeaderOf("WERK:,,,Proefwerk H1,,Toets\r\n"
                 "WEGING:,,,10,300,5\r\n"
                 "DATUM: 5/ 3/93,,, 8/ 2/93,1/2/93,\r\n" +
                 sep);
    ASSERT_EQ(3, workCount());
    EXPECT_EQ("Proefwerk H1        ", std::string(work(1).title.view()));
    EXPECT_EQ("", std::string(work(2).title.view())); // an empty title field stays empty
    EXPECT_EQ("Toets               ", std::string(work(3).title.view()));
    EXPECT_EQ(10, work(1).weight);
    EXPECT_EQ(44, work(2).weight); // 300 kept in a byte
    EXPECT_EQ(5, work(3).weight);
    EXPECT_EQ(" 8/ 2/93", std::string(work(1).date.view()));
    EXPECT_EQ("1/2/93??", std::string(work(2).date.view()));
    EXPECT_EQ("", std::string(work(3).date.view()));
}

TEST_F(SdfReading, WorkColumnsBeyondTheTableAreIgnored) {
    std::string line = "WERK:,,";
    for (int w = 1; w <= 10000; ++w)
        line += ",T" + std::to_string(w);
    Header h = readHeaderOf(line + "\r\n" + sep + "1,A");
    EXPECT_EQ(0, h.result);
    EXPECT_EQ(maxWorks, h.works);
    EXPECT_EQ("T30                 ", std::string(work(30).title.view()));
    EXPECT_EQ("1", h.next);
}

class SdfWriting : public TempDirTest {};

TEST_F(SdfWriting, TextsAreWrittenWithoutTrailingBlanks) {
    const struct {
        std::string_view text, written;
    } cases[] = {
        {"7                   ", "7"},
        {"    ", ""},
        {"", ""},
        {" a b ", " a b"},
        {"a\t\r", "a"},
        {",     ", ","},
        {"\xFF  ", "\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        ASSERT_EQ(0, createTextFile("W.TXT"));
        writeTrimmed(c.text);
        ASSERT_EQ(0, closeTextWrite());
        EXPECT_EQ(std::string(c.written), readFile("W.TXT"));
        ASSERT_EQ(0, createTextFile("W.TXT"));
        writeTrimmedLine(c.text);
        ASSERT_EQ(0, closeTextWrite());
        EXPECT_EQ(std::string(c.written) + "\r\n", readFile("W.TXT"));
    }
}

} // namespace

// A line's grades, read as their digits, are what parseDigits makes of the
// fields readField reads there, whatever the fields hold; and the reading
// goes on at the same place.
TEST_F(SdfReading, GradesAreTheDigitsOfTheFields) {
    const std::string cases[] = {
        "75,80,0,255\r\nNEXT",       // as written
        "7,100,\r\nNEXT",            // a comma before the line end
        "1234,300,7.5,\"8\"\r\nNEXT", // more than three digits, a byte's wrap, a point, quotes
        "75\n80\r\nNEXT",            // a bare LF in a file of CR LF line ends
        "75\n80\nNEXT",              // a file of LF line ends
        " 9,-3,x7,??? ,\t6\r\nNEXT", // blanks, signs, letters, control characters
        "12345678,99999\r\nNEXT",    // digits after the fifth character
        "Zo\xC3\xAB""7,\xC3\xAB""8,9\r\nNEXT", // UTF-8 letters in the fields
        "5\x1a" "6",                 // the end of the text in a field
        "8,9",                       // the end of the file
        std::string(40000, '1') + ",4\r\nNEXT", // a field longer than a piece
        "100,2,33,4444,5,06,007,0,999\r\nNEXT",   // one to four digits, zeros in front
        "7,,8,1,\r\n9\r\nNEXT",                  // empty fields among grades
        "1,2,3a,4,5\r\nNEXT",                      // a letter after the digits
        "9:,1,:9,2,/0,3,12,?,45,;\r\nNEXT",        // the bytes beside the digits' codes
        "12,34,5\xb3,67,\xb2""8,90\r\nNEXT",        // a digit's code with its high bit
        std::string(32760, '1') + ",12,34,56,78,90\r\nNEXT", // grades across two pieces
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        open(bytes);
        std::vector<unsigned> want;
        while (!textEoln())
            want.push_back(parseDigits(readField()));
        std::string nextWanted(readField().view());
        closeTextRead();

        open(bytes);
        std::uint8_t grades[40] = {};
        bool more = true;
        std::uint8_t n = readGrades(grades, 40, more);
        EXPECT_FALSE(more);
        std::vector<unsigned> got(grades, grades + n);
        EXPECT_EQ(want, got);
        EXPECT_EQ(nextWanted, std::string(readField().view()));
        closeTextRead();
    }
}

// At most `room` grades are read; a further field is told, not read.
TEST_F(SdfReading, GradesBeyondTheRoomAreNotRead) {
    open("1,2,3\r\nNEXT");
    std::uint8_t grades[2] = {};
    bool more = false;
    EXPECT_EQ(2, readGrades(grades, 2, more));
    EXPECT_TRUE(more);
    EXPECT_EQ(1, grades[0]);
    EXPECT_EQ(2, grades[1]);
    EXPECT_EQ("3", std::string(readField().view()));
}

// A field's end is found wherever it stands in a long run of characters:
// each character that ends or leaves a field, after one to eighteen
// characters, in a code page 437 text and in a UTF-8 one.
TEST_F(SdfReading, EveryPlaceInALongFieldEndsItAsTheRuleSays) {
    const struct {
        std::string stop;
        bool splits; // a comma or a line end: two fields; else one, without it
    } stops[] = {{",", true}, {"\r\n", true}, {"\"", false}, {"\t", false}, {"\x01", false}};
    for (const std::string& before : {std::string("Zo\x89"), std::string("Zo\xC3\xAB")}) {
        for (const auto& s : stops) {
            for (std::size_t at = 1; at <= 18; ++at) {
                std::string head(at, 'a'), tail = "bcdefghijklmnopqrstu";
                SCOPED_TRACE(std::to_string(at) + " " + std::to_string(s.stop[0]));
                open(before + "," + head + s.stop + tail + "\r\nEND");
                std::string first(readField().view());
                std::vector<std::string> want = {head, tail};
                if (!s.splits)
                    want = {head + tail};
                want.push_back("END");
                EXPECT_EQ(want, fields(want.size()));
                closeTextRead();
            }
        }
    }
}

// Bytes that share bits with the ones that end a field (DEL, and in code
// page 437 letters whose low seven bits are a comma or a double quote) are
// characters of the field wherever they stand in a long run.
TEST_F(SdfReading, BytesLikeTheFieldsEndsStayInTheField) {
    const std::string text = "ab\x7f" "cd\xac" "ef\xa2" "gh\xff" "ij\x80" "kl\xa0" "mnopqrstuvw";
    for (std::size_t at = 0; at < 16; ++at) {
        SCOPED_TRACE(at);
        std::string field = std::string(at, 'z') + text;
        open("Zo\x89," + field + ",X\r\nEND");
        EXPECT_EQ((std::vector<std::string>{"Zo\x89", field.substr(0, 50), "X", "END"}), fields(4));
        closeTextRead();
    }
}
