#include "files/text/text_writing.h"

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

// Writes the same small text through every text writing call.
void writeSample() {
    writeOut("AB");
    writeOutChar(',');
    writeOutNumber(0);
    writeOutChar(',');
    writeOutNumber(4294967295u);
    writeOutLineEnd();
    writeOut("");
    writeOut("\xD9");
}
const std::string sampleBytes = "AB,0,4294967295\r\n\xD9";
const std::string sampleUtf8 = "AB,0,4294967295\r\n\u2518";

class TextWriting : public TempDirTest {
  protected:
    void TearDown() override {
        unsetenv("KWANTO_PRN_CHARSET");
        TempDirTest::TearDown();
    }
};

TEST_F(TextWriting, TextWritingWritesExactlyTheBytes) {
    ASSERT_EQ(0, createTextFile("OUT.TXT"));
    EXPECT_EQ(Charset::cp437, outputCharset());
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleBytes, readFile("OUT.TXT")); // no 26 at the end

    // A report file is UTF-8, unless the setting says otherwise.
    ASSERT_EQ(0, openTextOutput("REPORT.TXT"));
    EXPECT_EQ(Charset::utf8, outputCharset());
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleUtf8, readFile("REPORT.TXT"));

    setenv("KWANTO_PRN_CHARSET", "cp437", 1);
    ASSERT_EQ(0, openTextOutput("REPORT.TXT"));
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleBytes, readFile("REPORT.TXT"));
}

TEST_F(TextWriting, Utf8TextGoesAsItIsOrAsItsCodePage437Form) {
    ASSERT_EQ(0, createTextFile("OUT.TXT"));
    writeOutUtf8("Ru\u015fen Zo\u00eb ");
    setOutputCharset(Charset::utf8);
    writeOutUtf8("Ru\u015fen ");
    writeOut("Zo\x89");
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ("Rusen Zo\x89 Ru\u015fen Zo\u00eb", readFile("OUT.TXT"));
}

TEST_F(TextWriting, NumbersAreWrittenInDecimal) {
    const struct {
        std::uint32_t number;
        std::string_view text;
    } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {255, "255"}, {100000, "100000"}};
    for (const auto& c : cases) {
        ASSERT_EQ(0, createTextFile("N.TXT"));
        writeOutNumber(c.number);
        ASSERT_EQ(0, closeTextWrite());
        EXPECT_EQ(std::string(c.text), readFile("N.TXT"));
    }
}

} // namespace
