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
        {"A\nB", "A|>B"}, // a bare LF ends a line as CR LF does
        {"A\n\nB", "A|>|>B"},
        {"A\r\n\nB", "A|<>|>B"},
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

// The open tells the character set from the whole text; reads give the
// file's bytes, without a byte order mark.
TEST_F(TextReading, TheOpenTellsTheCharacterSet) {
    const std::string big(600, 'a'); // longer than one read
    const struct {
        std::string bytes, trace;
        Charset charset;
        bool bom;
    } cases[] = {
        {"AB", "AB", Charset::cp437, false},
        {"\xEF\xBB\xBF" "AB", "AB", Charset::utf8, true},
        {"Zo\xC3\xAB", "Zo\xC3\xAB", Charset::utf8, false},
        {"Zo\x89", "Zo\x89", Charset::cp437, false},
        {big + "\xC3\xAB", big + "\xC3\xAB", Charset::utf8, false},
        {big + "\xC3\xAB\x89", big + "\xC3\xAB\x89", Charset::cp437, false},
        // what follows character 26 is not the text's
        {"Zo\xC3\xAB\x1a\x89", "Zo\xC3\xAB", Charset::utf8, false},
        {"\xEF\xBB", "\xEF\xBB", Charset::cp437, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        writeFile("T.TXT", c.bytes);
        ASSERT_EQ(0, openTextRead("T.TXT"));
        EXPECT_EQ(c.charset, textCharset());
        EXPECT_EQ(c.bom, textByteOrderMark());
        EXPECT_EQ(c.trace, readTrace());
        closeTextRead();
    }
}

// A read or the seek back to the start failing during the open's look at
// the text is the text's read error, and the text reads as ended.
TEST_F(TextReading, AFailureWhileTellingTheCharacterSetIsKept) {
    writeFile("T.TXT", "\xEF\xBB\xBF" "ABC");
    for (unsigned k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        hostFaults::reset();
        hostFaults::failCall(k, EIO);
        std::uint8_t opened = openTextRead("T.TXT");
        if (opened == 0) {
            std::string name = hostFaults::callName(k);
            if (name == "read" || name == "lseek") {
                EXPECT_EQ(dosError::readFault, textReadError());
                EXPECT_EQ(26, readTextChar());
            }
        }
        closeTextRead();
    }
    hostFaults::reset();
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
