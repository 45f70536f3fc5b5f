/*
 * Writes text, characters and numbers to files in a temporary directory and compares the files'
 * exact bytes. Each case opens an output, writes, and closes it before reading the file back.
 */
#include "files/text_writing.h"

#include <string>

#include "support/temp_dir.h"

namespace {

// Writes the same small text through every text writing call.
void writeSample() {
    writeOut("AB");
    writeOutChar(',');
    writeOutNumber(0);
    writeOutChar(',');
    // The largest 32-bit value, so all ten digits must come out unsigned.
    writeOutNumber(4294967295u);
    writeOutLineEnd();
    // An empty text must add no byte, and 0xD9 must go out as that one byte, not re-encoded.
    writeOut("");
    writeOut("\xD9");
}
const std::string sampleBytes = "AB,0,4294967295\r\n\xD9";

class TextWriting : public TempDirTest {};

TEST_F(TextWriting, TextWritingWritesExactlyTheBytes) {
    ASSERT_EQ(0, createTextFile("OUT.TXT"));
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleBytes, readFile("OUT.TXT")); // no 26 at the end

    ASSERT_EQ(0, openTextOutput("REPORT.TXT"));
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleBytes, readFile("REPORT.TXT"));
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
