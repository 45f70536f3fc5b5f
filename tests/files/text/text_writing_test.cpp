#include "files/text/text_writing.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/dos_errors.h"
#include "support/scripted_host.h"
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

// A report file that is a FIFO: without a reader the open does not wait for
// one (not ready); with a reader that reads nothing, a stop ends the wait for
// room. A reader that reads gets the report.
TEST_F(TextWriting, AReportFileThatIsAFifoHoldsNoStop) {
    ASSERT_EQ(0, mkfifo("RAPPORT.TXT", 0600));
    EXPECT_EQ(dosError::driveNotReady, openTextOutput("RAPPORT.TXT"));

    int reader = open("RAPPORT.TXT", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(0, openTextOutput("RAPPORT.TXT"));
    std::string line(1000, 'x');
    for (int i = 0; i < 64; ++i) // fills the FIFO
        writeOut(line);
    script::setStopPending(true);
    for (int i = 0; i < 200; ++i)
        writeOut(line);
    EXPECT_EQ(dosError::writeFault, closeTextWrite());
    script::setStopPending(false);
    close(reader);

    reader = open("RAPPORT.TXT", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(0, openTextOutput("RAPPORT.TXT"));
    writeOut("rapport");
    EXPECT_EQ(0, closeTextWrite());
    char got[16] = {};
    EXPECT_EQ(7, read(reader, got, sizeof got));
    EXPECT_EQ(std::string("rapport"), got);
    close(reader);
}

} // namespace
