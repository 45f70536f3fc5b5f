#include "files/text/text_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/save/held_list.h"
#include "files/host_calls.h"
#include "files/output_guard.h"

namespace {

constexpr std::uint8_t endOfText = 26;

struct TextReader {
    int fd = -1;
    unsigned char buffer[512];
    std::size_t position = 0, filled = 0;
    bool atEnd = true;
    std::uint8_t error = 0;
    int last = -1; // the last character of the buffer's previous filling, -1 before
    Charset charset = Charset::cp437;
    bool byteOrderMark = false;
    // The character set is told as the text is read (see tellCharset).
    bool told = true;
    bool started = false; // the first bytes were read
    off_t offset = 0;     // where the next read starts in the file
    charset::FileScan scan;
    // How the text ends its lines, from its first line end: a text whose
    // first line ends with LF alone ends its lines with LF as well as CR;
    // in any other (CR LF, as the palmtop wrote, or CR) a bare LF is a
    // character of the line. Unknown until a CR or LF has been read.
    enum class LineEnds : std::uint8_t { unknown, cr, lf } lineEnds = LineEnds::unknown;
    // A text in memory (openTextReadBytes) instead of a file: its bytes, and
    // where the next read starts in them.
    bool inMemory = false;
    const char* memory = nullptr;
    std::size_t memorySize = 0, memoryAt = 0;
};

TextReader reader;

// The next bytes of the open text: read(2) on its file, or a copy from its
// bytes in memory.
ssize_t readSource(void* into, std::size_t size) {
    if (!reader.inMemory)
        return retried([&] { return hostCalls::read(reader.fd, into, size); });
    std::size_t left = reader.memorySize - reader.memoryAt;
    std::size_t n = left < size ? left : size;
    if (n > 0)
        std::memcpy(into, reader.memory + reader.memoryAt, n);
    reader.memoryAt += n;
    return static_cast<ssize_t>(n);
}

off_t seekSource(off_t offset) {
    if (!reader.inMemory)
        return retried([&] { return hostCalls::lseek(reader.fd, offset, SEEK_SET); });
    reader.memoryAt = static_cast<std::size_t>(offset);
    return offset;
}

// A read or seek that failed: the text's read error, and the text reads as
// ended from here, without what is left in the buffer.
void failText(int err) {
    if (reader.error == 0)
        reader.error = dosErrorFromErrno(err, false);
    reader.atEnd = true;
    reader.position = reader.filled = 0;
}

void settleCharset() {
    reader.charset = reader.scan.charset();
    reader.byteOrderMark = reader.scan.byteOrderMark();
    reader.told = true;
}

// Gives the bytes to the character set's scan up to the text's end (its
// character 26); true when the piece holds that end.
bool scanPiece(const unsigned char* bytes, std::size_t size) {
    std::string_view piece(reinterpret_cast<const char*>(bytes), size);
    std::size_t end = piece.find(static_cast<char>(endOfText));
    reader.scan.feed(piece.substr(0, end));
    return end != std::string_view::npos;
}

// Reads the text from `offset` to its end for the scan alone, then goes back
// to `offset`, where the reading goes on.
void scanAhead() {
    off_t ahead = 0;
    while (!reader.scan.settled()) {
        unsigned char piece[512];
        ssize_t r = readSource(piece, sizeof piece);
        if (r < 0) {
            failText(errno);
            break;
        }
        if (r == 0)
            break;
        ahead += r;
        if (scanPiece(piece, static_cast<std::size_t>(r)))
            break;
    }
    if (ahead > 0 && !reader.atEnd && seekSource(reader.offset) < 0)
        failText(errno);
    settleCharset();
}

// The character set of a text is told from the whole text: a byte order
// mark, or strict UTF-8 beyond ASCII, is UTF-8 (files/charset.h). Up to its
// first byte beyond ASCII a text reads the same in both character sets, so
// the reading goes on while the bytes are ASCII: each new filling of the
// buffer goes to the scan before its bytes are read. At the first filling
// with a byte beyond ASCII the set is told: at once when those bytes are not
// UTF-8 (as in a code page 437 list with accents), else from the rest of the
// text read ahead once. A text of ASCII alone is told at its end.
void tellCharset(bool first) {
    bool ended = scanPiece(reader.buffer, reader.filled);
    if (first && reader.scan.byteOrderMark()) {
        reader.position = charset::byteOrderMark.size(); // reads start behind it
        settleCharset();
    } else if (ended || reader.filled == 0 || reader.scan.settled()) {
        settleCharset();
    } else if (reader.scan.beyondAscii()) {
        scanAhead();
    }
}

// The text's first line end, looked for in the new filling of the buffer
// while it is not known: the first CR or LF of the text (before its
// character 26) decides.
void findLineEnds() {
    for (std::size_t i = reader.position; i < reader.filled; ++i) {
        unsigned char c = reader.buffer[i];
        if (c == endOfText)
            return;
        if (c == 13 || c == 10) {
            reader.lineEnds = c == 13 ? TextReader::LineEnds::cr : TextReader::LineEnds::lf;
            return;
        }
    }
}

// Fills the buffer with the text's next bytes: the first of them, or -1 at
// the end.
int refillText() {
    for (;;) {
        if (reader.atEnd)
            return -1;
        if (reader.filled > 0)
            reader.last = reader.buffer[reader.filled - 1];
        reader.position = reader.filled = 0;
        // The first filling holds a byte order mark whole, when there is one.
        bool first = !reader.started;
        reader.started = true;
        do {
            ssize_t r =
                readSource(reader.buffer + reader.filled, sizeof reader.buffer - reader.filled);
            if (r < 0) {
                failText(errno);
                if (!reader.told)
                    settleCharset();
                return -1;
            }
            if (r == 0)
                break;
            reader.filled += static_cast<std::size_t>(r);
            reader.offset += r;
        } while (first && reader.filled < charset::byteOrderMark.size());
        if (!reader.told)
            tellCharset(first);
        if (reader.lineEnds == TextReader::LineEnds::unknown)
            findLineEnds();
        if (reader.filled == 0)
            reader.atEnd = true;
        if (reader.position < reader.filled)
            return reader.buffer[reader.position];
        // The byte order mark alone: it is no character of the text.
        reader.position = reader.filled = 0;
    }
}

// The next character without taking it, or -1 at the end.
inline int peekText() {
    return reader.position < reader.filled ? reader.buffer[reader.position] : refillText();
}

// Tells the character set of the open text now, when the reading has not
// yet: the first bytes are read (and stay for the reads), then the rest is
// scanned ahead.
void tellCharsetNow() {
    if (reader.told)
        return;
    if (!reader.started)
        peekText();
    if (!reader.told) {
        if (reader.atEnd)
            settleCharset();
        else
            scanAhead();
    }
}

// Sets the reading up at the start of a file (fd) or of bytes in memory.
void startText(int fd, std::string_view bytes);

} // namespace

std::uint8_t openTextRead(std::string_view name) {
    closeTextRead();
    int fd;
    if (int held = heldListFd(name); held >= 0) {
        // The held list is read through the file that was locked.
        fd = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return dosErrorFromErrno(errno, false);
        if (retried([&] { return hostCalls::lseek(fd, 0, SEEK_SET); }) < 0) {
            int err = errno;
            hostCalls::close(fd);
            return dosErrorFromErrno(err, false);
        }
    } else if (std::uint8_t e = openRegularForReading(name, fd)) {
        return e;
    }
    // What is read as text is a grade list: no report may go over it.
    rememberKeptFile(KeptFile::gradeList, name);
    startText(fd, {});
    return 0;
}

std::uint8_t openTextReadBytes(std::string_view bytes) {
    closeTextRead();
    startText(-1, bytes);
    return 0;
}

namespace {
void startText(int fd, std::string_view bytes) {
    reader.fd = fd;
    reader.inMemory = fd < 0;
    reader.memory = bytes.data();
    reader.memorySize = bytes.size();
    reader.memoryAt = 0;
    reader.position = reader.filled = 0;
    reader.atEnd = false;
    reader.error = 0;
    reader.last = -1;
    reader.charset = Charset::cp437;
    reader.byteOrderMark = false;
    reader.told = false;
    reader.started = false;
    reader.offset = 0;
    reader.scan = charset::FileScan{};
    reader.lineEnds = TextReader::LineEnds::unknown;
}
} // namespace

Charset textCharset() {
    tellCharsetNow();
    return reader.charset;
}

bool textByteOrderMark() {
    textCharset();
    return reader.byteOrderMark;
}

std::uint8_t readTextChar() {
    int c = peekText();
    if (c < 0 || c == endOfText)
        return endOfText;
    ++reader.position;
    return static_cast<std::uint8_t>(c);
}

namespace {
// The character read last, -1 before the first.
int lastTextChar() {
    return reader.position > 0 ? reader.buffer[reader.position - 1] : reader.last;
}
} // namespace

bool textEoln() {
    int c = peekText();
    if (c > endOfText)
        return false; // every character of a field: one test
    return c == 13 || c == endOfText || c < 0 ||
           (c == 10 && reader.lineEnds == TextReader::LineEnds::lf && lastTextChar() != 13);
}

std::string_view takeTextRun(bool beyondAscii, bool& more) {
    more = false;
    if (reader.position >= reader.filled && refillText() < 0)
        return {};
    // Bytes beyond ASCII belong to a run where the caller says so, or once
    // the text is told code page 437 (the filling above has told it when it
    // holds such a byte).
    bool high = beyondAscii || (reader.told && reader.charset == Charset::cp437);
    const unsigned char* start = reader.buffer + reader.position;
    const unsigned char* end = reader.buffer + reader.filled;
    const unsigned char* p = start;
    while (p < end && *p >= 32 && *p != '"' && *p != ',' && (*p < 0x80 || high))
        ++p;
    reader.position += static_cast<std::size_t>(p - start);
    more = p == end && p != start;
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start)};
}

bool textEof() {
    int c = peekText();
    return c < 0 || c == endOfText;
}

std::uint8_t textReadError() {
    return reader.error;
}

void closeTextRead() {
    if (reader.fd >= 0)
        hostCalls::close(reader.fd);
    reader.fd = -1;
    reader.inMemory = false;
    reader.position = reader.filled = 0;
    reader.atEnd = true;
    reader.told = true;
}
