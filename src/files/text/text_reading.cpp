#include "files/text/text_reading.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/save/held_list.h"
#include "files/host_calls.h"
#include "files/output_guard.h"

TextWindow textWindow;

namespace {

constexpr std::uint8_t endOfText = 26;

// A file is read in pieces this large: a list that the program writes
// (some 17 000 bytes at most, in UTF-8) is one piece and one read, and the
// read that finds its end.
constexpr std::size_t pieceSize = 32 * 1024;
unsigned char fileBuffer[pieceSize];

struct TextReader {
    int fd = -1;
    // The held list is read through its own open file, at offsets, and left
    // open for it: the reads stop (as a read error) if it is let go meanwhile.
    bool borrowed = false;
    char heldName[64] = {};
    std::size_t heldLength = 0;
    // The present piece: the file's bytes in fileBuffer, or the bytes in
    // memory themselves. The window is part of it.
    const unsigned char* data = fileBuffer;
    std::size_t filled = 0;
    bool atEnd = true; // no piece follows the present one
    std::uint8_t error = 0;
    int last = -1; // the last character of the previous piece, -1 before
    Charset charset = Charset::cp437;
    bool byteOrderMark = false;
    // The character set is told as the text is read (see tellCharset).
    bool told = true;
    bool started = false; // the first bytes were read
    off_t offset = 0;     // where the next piece starts in the file
    off_t knownEnd = -1;  // where a read ahead found the file's end
    charset::FileScan scan;
    // How the text ends its lines, from its first line end: a text whose
    // first line ends with LF alone ends its lines with LF as well as CR;
    // in any other (CR LF, as the palmtop wrote, or CR) a bare LF is a
    // character of the line. Unknown until a CR or LF has been read.
    enum class LineEnds : std::uint8_t { unknown, cr, lf } lineEnds = LineEnds::unknown;
    // A text in memory (openTextReadBytes) instead of a file.
    bool inMemory = false;
    const unsigned char* memory = nullptr;
    std::size_t memorySize = 0;
};

TextReader reader;

// Bytes of the open text from `offset`: pread(2) on its file, or a copy
// from its bytes in memory.
ssize_t readAt(void* into, std::size_t size, off_t offset) {
    if (!reader.inMemory)
        return retried([&] { return hostCalls::pread(reader.fd, into, size, offset); });
    auto at = static_cast<std::size_t>(offset);
    std::size_t left = at < reader.memorySize ? reader.memorySize - at : 0;
    std::size_t n = left < size ? left : size;
    if (n > 0)
        std::memcpy(into, reader.memory + at, n);
    return static_cast<ssize_t>(n);
}

// A read that failed: the text's read error, and the text reads as ended
// from here, without what is left in the window.
void failText(int err) {
    if (reader.error == 0)
        reader.error = dosErrorFromErrno(err, false);
    reader.atEnd = true;
    reader.filled = 0;
    textWindow.next = textWindow.end = reader.data;
}

void settleCharset() {
    reader.charset = reader.scan.charset();
    reader.byteOrderMark = reader.scan.byteOrderMark();
    reader.told = true;
    textWindow.beyondAsciiPlain = reader.charset == Charset::cp437;
}

// Gives the bytes to the character set's scan up to the text's end (its
// character 26); true when the piece holds that end.
bool scanPiece(const unsigned char* bytes, std::size_t size) {
    std::string_view piece(reinterpret_cast<const char*>(bytes), size);
    std::size_t end = piece.find(static_cast<char>(endOfText));
    reader.scan.feed(piece.substr(0, end));
    return end != std::string_view::npos;
}

// Reads the text after the present piece to its end for the scan alone;
// the reading goes on where it was. Reads at offsets move nothing back.
void scanAhead() {
    static unsigned char piece[pieceSize];
    off_t at = reader.offset;
    while (!reader.scan.settled()) {
        ssize_t r = readAt(piece, sizeof piece, at);
        if (r < 0) {
            failText(errno);
            break;
        }
        if (r == 0) {
            reader.knownEnd = at; // the next piece would start here: none
            break;
        }
        at += r;
        if (scanPiece(piece, static_cast<std::size_t>(r)))
            break;
    }
    settleCharset();
}

// The character set of a text is told from the whole text: a byte order
// mark, or strict UTF-8 beyond ASCII, is UTF-8 (files/charset.h). Up to its
// first byte beyond ASCII a text reads the same in both character sets, so
// the reading goes on while the bytes are ASCII: each new piece goes to the
// scan before its bytes are read. At the first piece with a byte beyond
// ASCII the set is told: at once when those bytes are not UTF-8 (as in a
// code page 437 list with accents), else from the rest of the text read
// ahead once. A text of ASCII alone is told at its end.
void tellCharset(bool first, bool ended) {
    reader.scan.feed({reinterpret_cast<const char*>(reader.data), reader.filled});
    if (first && reader.scan.byteOrderMark()) {
        textWindow.next += charset::byteOrderMark.size(); // reads start behind it
        settleCharset();
    } else if (ended || reader.filled == 0 || reader.scan.settled()) {
        settleCharset();
    } else if (reader.scan.beyondAscii()) {
        scanAhead();
    }
}

// The text's first line end, looked for in the new piece while it is not
// known: the first CR or LF of the text decides.
void findLineEnds() {
    for (const unsigned char* p = textWindow.next; p < textWindow.end; ++p) {
        if (*p == 13 || *p == 10) {
            reader.lineEnds = *p == 13 ? TextReader::LineEnds::cr : TextReader::LineEnds::lf;
            textWindow.lineEndsAtLf = *p == 10;
            return;
        }
    }
}

// The list that the text borrows the open file of is still held.
bool stillHeld() {
    return heldListFd({reader.heldName, reader.heldLength}) == reader.fd;
}

// The bytes of the next piece into reader.data and reader.filled: false at
// a read error.
bool readPiece(bool first) {
    if (reader.inMemory) {
        auto at = static_cast<std::size_t>(reader.offset);
        reader.data = reader.memory + at;
        reader.filled = reader.memorySize - at;
        reader.offset = static_cast<off_t>(reader.memorySize);
        return true;
    }
    reader.data = fileBuffer;
    reader.filled = 0;
    if (reader.offset == reader.knownEnd)
        return true;
    if (reader.borrowed && !stillHeld()) {
        failText(EBADF);
        return false;
    }
    // The first piece holds a byte order mark whole, when there is one.
    do {
        ssize_t r = readAt(fileBuffer + reader.filled, pieceSize - reader.filled, reader.offset);
        if (r < 0) {
            failText(errno);
            return false;
        }
        if (r == 0)
            break;
        reader.filled += static_cast<std::size_t>(r);
        reader.offset += r;
    } while (first && reader.filled < charset::byteOrderMark.size());
    return true;
}

} // namespace

bool textMore() {
    for (;;) {
        if (reader.atEnd)
            return false;
        if (reader.filled > 0)
            reader.last = reader.data[reader.filled - 1];
        bool first = !reader.started;
        reader.started = true;
        if (!readPiece(first)) {
            if (!reader.told)
                settleCharset();
            return false;
        }
        // The text ends at its character 26: nothing after it is read.
        bool ended = false;
        const void* stop =
            reader.filled > 0 ? std::memchr(reader.data, endOfText, reader.filled) : nullptr;
        if (stop != nullptr) {
            reader.filled = static_cast<std::size_t>(static_cast<const unsigned char*>(stop) -
                                                     reader.data);
            ended = true;
        }
        textWindow.next = reader.data;
        textWindow.end = reader.data + reader.filled;
        if (!reader.told)
            tellCharset(first, ended);
        if (reader.lineEnds == TextReader::LineEnds::unknown)
            findLineEnds();
        if (ended || reader.filled == 0)
            reader.atEnd = true;
        if (textWindow.next < textWindow.end)
            return true;
        // The byte order mark alone: it is no character of the text.
        reader.filled = 0;
    }
}

namespace {

// Tells the character set of the open text now, when the reading has not
// yet: the first bytes are read (and stay for the reads), then the rest is
// scanned ahead.
void tellCharsetNow() {
    if (reader.told)
        return;
    if (!reader.started)
        textMore();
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
    bool borrowed = false;
    if (int held = heldListFd(name); held >= 0) {
        // The held list is read through the file that was locked.
        fd = held;
        borrowed = true;
    } else if (std::uint8_t e = openRegularForReading(name, fd)) {
        return e;
    }
    // What is read as text is a grade list: no report may go over it.
    rememberKeptFile(KeptFile::gradeList, name);
    startText(fd, {});
    if (borrowed) {
        reader.borrowed = true;
        reader.heldLength = name.size() < sizeof reader.heldName ? name.size() : 0;
        name.copy(reader.heldName, reader.heldLength);
    }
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
    reader.borrowed = false;
    reader.heldLength = 0;
    reader.inMemory = fd < 0;
    reader.memory = reinterpret_cast<const unsigned char*>(bytes.data());
    reader.memorySize = bytes.size();
    reader.data = fileBuffer;
    reader.filled = 0;
    textWindow.next = textWindow.end = fileBuffer;
    textWindow.lineEndsAtLf = false;
    textWindow.beyondAsciiPlain = false;
    reader.atEnd = false;
    reader.error = 0;
    reader.last = -1;
    reader.charset = Charset::cp437;
    reader.byteOrderMark = false;
    reader.told = false;
    reader.started = false;
    reader.offset = 0;
    reader.knownEnd = -1;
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

bool textLineEndsHere() {
    if (textWindow.next == textWindow.end && !textMore())
        return true;
    unsigned char c = *textWindow.next;
    if (c == 13)
        return true;
    if (c != 10 || !textWindow.lineEndsAtLf)
        return false;
    // An LF right after a CR is the second half of a CR LF line end.
    int before = textWindow.next > reader.data ? textWindow.next[-1] : reader.last;
    return before != 13;
}

std::uint8_t textReadError() {
    return reader.error;
}

void closeTextRead() {
    if (reader.fd >= 0 && !reader.borrowed)
        hostCalls::close(reader.fd);
    reader.fd = -1;
    reader.borrowed = false;
    reader.inMemory = false;
    reader.data = fileBuffer;
    reader.filled = 0;
    textWindow.next = textWindow.end = fileBuffer;
    reader.atEnd = true;
    reader.told = true;
}
