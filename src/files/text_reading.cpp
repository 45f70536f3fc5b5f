#include "files/text_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/held_list.h"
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
};

TextReader reader;

// Fills the buffer with the text's next bytes: the first of them, or -1 at
// the end.
int refillText() {
    if (reader.atEnd)
        return -1;
    if (reader.filled > 0)
        reader.last = reader.buffer[reader.filled - 1];
    ssize_t r =
        retried([] { return hostCalls::read(reader.fd, reader.buffer, sizeof reader.buffer); });
    if (r <= 0) {
        if (r < 0 && reader.error == 0)
            reader.error = dosErrorFromErrno(errno, false);
        reader.atEnd = true;
        return -1;
    }
    reader.position = 0;
    reader.filled = static_cast<std::size_t>(r);
    return reader.buffer[0];
}

// The next character without taking it, or -1 at the end.
inline int peekText() {
    return reader.position < reader.filled ? reader.buffer[reader.position] : refillText();
}

// Reads the text up to its end (or its character 26) to tell its character
// set, then goes back to its start, behind a byte order mark. A failed read
// or seek is the text's read error, and the text then reads as ended.
void scanCharset() {
    charset::FileScan scan;
    for (;;) {
        ssize_t r =
            retried([] { return hostCalls::read(reader.fd, reader.buffer, sizeof reader.buffer); });
        if (r < 0) {
            reader.error = dosErrorFromErrno(errno, false);
            reader.atEnd = true;
            return;
        }
        std::string_view piece(reinterpret_cast<const char*>(reader.buffer),
                               static_cast<std::size_t>(r));
        std::size_t end = piece.find(static_cast<char>(endOfText));
        scan.feed(piece.substr(0, end));
        if (r == 0 || end != std::string_view::npos)
            break;
    }
    reader.charset = scan.charset();
    reader.byteOrderMark = scan.byteOrderMark();
    off_t start = reader.byteOrderMark ? static_cast<off_t>(charset::byteOrderMark.size()) : 0;
    if (retried([&] { return hostCalls::lseek(reader.fd, start, SEEK_SET); }) < 0) {
        reader.error = dosErrorFromErrno(errno, false);
        reader.atEnd = true;
    }
}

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
    reader.fd = fd;
    reader.position = reader.filled = 0;
    reader.atEnd = false;
    reader.error = 0;
    reader.last = -1;
    reader.charset = Charset::cp437;
    reader.byteOrderMark = false;
    scanCharset();
    return 0;
}

Charset textCharset() {
    return reader.charset;
}

bool textByteOrderMark() {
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
    return c == 13 || c == endOfText || c < 0 || (c == 10 && lastTextChar() != 13);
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
    reader.position = reader.filled = 0;
    reader.atEnd = true;
}
