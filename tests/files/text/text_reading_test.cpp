#include "files/text/text_reading.h"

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
        {"A\nB", "A|>B"}, // a bare LF ends a line in a file of LF line ends
        {"A\n\nB", "A|>|>B"},
        {"A\nB\r\nC\nD", "A|>B|<>C|>D"}, // and CR LF too
        {"A\r\n\nB", "A|<>>B"},          // in a file of CR LF line ends it is a character
        {"A\r\nB\nC\r\n", "A|<>B>C|<>"},
        {"A\rB", "A|<B"}, // CR alone is one
        {"A\rB\nC", "A|<B>C"},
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

// The character set is told from the whole text; reads give the file's
// bytes, without a byte order mark.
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

// The reads and seeks of the open text, by name.
std::string callsSince(unsigned first) {
    std::string names;
    for (unsigned k = first + 1; k <= hostFaults::calls(); ++k)
        names += std::string(hostFaults::callName(k)) + " ";
    return names;
}

// A text is read once while its bytes are ASCII, and a code page 437 text
// to its end: the set is told at the first byte beyond ASCII. Only a text
// that is UTF-8 there reads its rest ahead, once, at offsets (nothing is
// sought back), and the end found ahead is not read again.
TEST_F(TextReading, ATextIsReadOnceUnlessItTurnsToUtf8) {
    const std::string ascii(40000, 'a'); // a text of two pieces
    const struct {
        std::string bytes;
        Charset charset;
        std::string calls;
    } cases[] = {
        {ascii, Charset::cp437, "read read read "},
        {ascii + "\x89", Charset::cp437, "read read read "},
        {"Zo\x89" + ascii, Charset::cp437, "read read read "},
        // told in the second piece: the end is read ahead, and only there
        {ascii + "\xC3\xAB", Charset::utf8, "read read read "},
        // told in the first piece: the second is read ahead, then again
        {"Zo\xC3\xAB" + ascii, Charset::utf8, "read read read read "},
        // ... up to the byte that is not UTF-8
        {"Zo\xC3\xAB" + ascii + "\x89", Charset::cp437, "read read read read "},
        {"Zo\xC3\xAB\x1a" + ascii, Charset::utf8, "read "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 8));
        writeFile("T.TXT", c.bytes);
        hostFaults::reset();
        ASSERT_EQ(0, openTextRead("T.TXT"));
        unsigned opened = hostFaults::calls();
        while (!textEof())
            readTextChar();
        EXPECT_EQ(c.charset, textCharset());
        EXPECT_EQ(c.calls, callsSince(opened));
        closeTextRead();
    }
    hostFaults::reset();
}

// Asked before the reads have told it, the set is told from the whole text
// at once, and the reads still give every character from the first.
TEST_F(TextReading, TheCharacterSetAskedFirstIsToldFromTheWholeText) {
    const std::string ascii(700, 'a');
    for (const std::string& bytes : {ascii, ascii + "\xC3\xAB", ascii + "\xC3"}) {
        writeFile("T.TXT", bytes);
        ASSERT_EQ(0, openTextRead("T.TXT"));
        EXPECT_EQ(bytes.back() == '\xAB' ? Charset::utf8 : Charset::cp437, textCharset());
        EXPECT_EQ(bytes, readTrace());
        closeTextRead();
    }
}

// A read or seek failing while the set is told is the text's read error, and
// the text reads as ended.
TEST_F(TextReading, AFailureWhileTellingTheCharacterSetIsKept) {
    unsigned injected = 0;
    for (const std::string& bytes : {std::string("\xEF\xBB\xBF" "ABC"),
                                     "Zo\xC3\xAB" + std::string(40000, 'a')}) {
        SCOPED_TRACE(bytes.substr(0, 4));
        writeFile("T.TXT", bytes);
        hostFaults::reset();
        ASSERT_EQ(0, openTextRead("T.TXT"));
        textCharset();
        const unsigned told = hostFaults::calls();
        closeTextRead();
        for (unsigned k = 1; k <= told; ++k) {
            SCOPED_TRACE(k);
            hostFaults::reset();
            hostFaults::failCall(k, EIO);
            if (openTextRead("T.TXT") == 0) {
                textCharset();
                std::string name = hostFaults::callName(k);
                if (name == "read" || name == "lseek") {
                    ++injected;
                    EXPECT_EQ(dosError::readFault, textReadError());
                    EXPECT_EQ(26, readTextChar());
                }
            }
            closeTextRead();
        }
    }
    EXPECT_EQ(4u, injected); // the BOM's read; the UTF-8 text's first read, two ahead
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
