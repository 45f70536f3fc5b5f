#include "files/text_reading.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "support/temp_dir.h"

namespace {

// Reads a whole text through the text reading calls. Each character read is
// written as itself (CR as '<', LF as '>'); a '|' goes before a character at
// which the line-end test is true. Ends when the end test is true, and checks
// that reads there give 26 and stay.
std::string readTrace() {
    std::string trace;
    for (int guard = 0; guard < 1000 && !textEof(); ++guard) {
        if (textEoln())
            trace += '|';
        std::uint8_t c = readTextChar();
        trace += c == 13 ? '<' : c == 10 ? '>' : static_cast<char>(c);
    }
    EXPECT_TRUE(textEoln());
    EXPECT_EQ(26, readTextChar());
    EXPECT_EQ(26, readTextChar());
    EXPECT_TRUE(textEof());
    return trace;
}

class TextReading : public TempDirTest {};

TEST_F(TextReading, TextReadingGivesCharactersAndBothEndTests) {
    const struct {
        std::string_view bytes, trace;
    } cases[] = {
        {"", ""},
        {"AB", "AB"},
        {"AB\r\nC", "AB|<>C"},
        {"A\nB", "A>B"},  // a bare LF is no line end
        {"A\rB", "A|<B"}, // CR alone is one
        {std::string_view("A\x1a"
                          "BC",
                          4),
         "A"}, // 26 ends the text
        {std::string_view("A\0B", 3), std::string_view("A\0B", 3)},
        {"\r\n\r\n", "|<>|<>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        writeFile("T.TXT", c.bytes);
        ASSERT_EQ(0, openTextRead("T.TXT"));
        EXPECT_EQ(std::string(c.trace), readTrace());
        EXPECT_EQ(0, textReadError());
        closeTextRead();
    }
}

TEST_F(TextReading, ReadingNothingOpenGivesTheEnd) {
    closeTextRead();
    EXPECT_EQ(26, readTextChar());
    EXPECT_TRUE(textEof());
    EXPECT_TRUE(textEoln());
}

TEST_F(TextReading, AReadErrorEndsTheTextAndIsKept) {
    writeFile("T.TXT", "ABC");
    hostFaults::reset();
    ASSERT_EQ(0, openTextRead("T.TXT"));
    // open and fstat went first; the first read fails
    hostFaults::failCall(hostFaults::calls() + 1, EIO);
    EXPECT_TRUE(textEof());
    EXPECT_EQ(26, readTextChar());
    EXPECT_EQ(dosError::readFault, textReadError());
    closeTextRead();
}

TEST_F(TextReading, InterruptedReadsAreRetried) {
    writeFile("T.TXT", "AB\r\n");
    hostFaults::reset();
    ASSERT_EQ(0, openTextRead("T.TXT"));
    hostFaults::failCall(hostFaults::calls() + 1, EINTR);
    EXPECT_EQ("AB|<>", readTrace());
    EXPECT_EQ(0, textReadError());
    closeTextRead();
}

} // namespace
