#include "files/text/text_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "files/devices/devices.h"
#include "files/dos_errors.h"
#include "files/dos_paths.h"
#include "files/host_calls.h"
#include "files/output_guard.h"
#include "files/output_mode.h"
#include "files/save/safe_save.h"

namespace {

enum class Output { none, listFile, reportFile, device, memory };

struct TextWriter {
    Output kind = Output::none;
    Charset charset = Charset::cp437; // what the output gets; the program's texts are code page 437
    int fd = -1;
    char buffer[4096];
    std::size_t used = 0;
    std::uint8_t error = 0;
    char* memory = nullptr; // a memory output's place, its size and what it holds
    std::size_t memoryCapacity = 0, memorySize = 0;
    // A report file that is no regular file (a FIFO): written as a device
    // is, waiting for room but never past a stop, and without SIGPIPE.
    bool waits = false;
    struct sigaction oldPipe = {};
};

TextWriter writer;

// The first failure of a text output is kept; later writes are dropped.
void failWrite(std::uint8_t error) {
    if (writer.error == 0)
        writer.error = error;
}

std::uint8_t writeErrorFromErrno(int err) {
    return writer.kind == Output::device ? deviceErrorFromErrno(err) : dosErrorFromErrno(err, true);
}

// Bytes to a file: interrupted and partial writes go on with the bytes that
// are left.
void writeToFile(const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size && writer.error == 0) {
        ssize_t r = hostCalls::write(writer.fd, bytes + done, size - done);
        if (r < 0) {
            if (errno != EINTR)
                failWrite(writeErrorFromErrno(errno));
        } else if (r == 0) {
            failWrite(dosError::diskFull);
        } else {
            done += static_cast<std::size_t>(r);
        }
    }
}

// Hands the buffer to the host; interrupted and partial writes go on with the
// bytes that are left. A device waits in the device layer, which gives up
// when the program is told to stop.
void flushText() {
    if (writer.kind == Output::memory) {
        if (writer.memoryCapacity - writer.memorySize < writer.used)
            failWrite(dosError::insufficientMemory);
        else
            std::memcpy(writer.memory + writer.memorySize, writer.buffer, writer.used);
        writer.memorySize += writer.error == 0 ? writer.used : 0;
        writer.used = 0;
        return;
    }
    if (writer.kind == Output::device) {
        if (std::uint8_t e = writeDeviceOutput(writer.fd, writer.buffer, writer.used))
            failWrite(e);
        writer.used = 0;
        return;
    }
    writeToFile(writer.buffer, writer.used);
    writer.used = 0;
}

void putText(char c) {
    if (writer.kind == Output::none || writer.error != 0)
        return;
    if (writer.used == sizeof writer.buffer)
        flushText();
    writer.buffer[writer.used++] = c;
}

// Bytes as putText puts them one by one, a buffer's room at a time.
void putTexts(const char* bytes, std::size_t size) {
    while (size > 0) {
        if (writer.kind == Output::none || writer.error != 0)
            return;
        if (writer.used == sizeof writer.buffer)
            flushText();
        std::size_t room = sizeof writer.buffer - writer.used;
        std::size_t n = size < room ? size : room;
        std::memcpy(writer.buffer + writer.used, bytes, n);
        writer.used += n;
        bytes += n;
        size -= n;
    }
}

std::uint8_t startTextWrite(Output kind, int fd, Charset charset) {
    writer.kind = kind;
    writer.charset = charset;
    writer.fd = fd;
    writer.used = 0;
    writer.error = 0;
    writer.waits = false;
    return 0;
}

// An output left open by a caller is ended first, so one is open at a time.
void endOpenOutput() {
    if (writer.kind != Output::none)
        closeTextWrite();
}

} // namespace

std::uint8_t createTextFile(std::string_view name) {
    endOpenOutput();
    if (isDeviceName(name))
        return dosError::accessDenied;
    int fd = -1;
    if (std::uint8_t e = startSafeSave(name, fd))
        return e;
    return startTextWrite(Output::listFile, fd, Charset::cp437);
}

std::uint8_t createRescueFile(std::string_view listName, RescuePlace place) {
    endOpenOutput();
    int fd = -1;
    if (std::uint8_t e = startRescueSave(listName, fd, place))
        return e;
    return startTextWrite(Output::listFile, fd, Charset::cp437);
}

std::uint8_t openTextOutput(std::string_view name) {
    endOpenOutput();
    if (isDeviceName(name)) {
        int fd = -1;
        std::uint8_t e = openDeviceOutput(name, fd);
        if (e != 0)
            return e;
        return startTextWrite(Output::device, fd, reportCharset(openDeviceSink()));
    }
    static HostPath path;
    if (std::uint8_t e = hostPathOf(name, PathLookup::create, path))
        return e;
    // A report would empty the list or the settings and put itself there.
    // A link is written at what it leads to; one that leads nowhere, or
    // that another account put there, is not followed.
    if (keptFileAt(path.text) != KeptFile::none || danglingLink(path.text) ||
        foreignLink(path.text))
        return dosError::accessDenied;
    // The open never waits: a FIFO without a reader would hold it, and a
    // stop with it, until a reader came.
    // The file is emptied only once it is known to be the one looked at: a
    // link that another account put in its place meanwhile gets nothing.
    int fd = retried([&] {
        return hostCalls::open(path.text, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                               newOutputMode(path.text));
    });
    if (fd < 0)
        return errno == ENXIO ? dosError::driveNotReady : dosErrorFromErrno(errno, true);
    struct stat st;
    bool regular = fstat(fd, &st) != 0 || S_ISREG(st.st_mode);
    if (regular && (foreignLink(path.text) || keptFileAt(path.text) != KeptFile::none)) {
        hostCalls::close(fd);
        return dosError::accessDenied;
    }
    if (regular && ::ftruncate(fd, 0) != 0) {
        int err = errno;
        hostCalls::close(fd);
        return dosErrorFromErrno(err, true);
    }
    startTextWrite(Output::reportFile, fd, reportCharset(Sink::file));
    if (!regular) {
        writer.waits = true;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &writer.oldPipe);
    }
    return 0;
}

std::uint8_t openMemoryOutput(char* buffer, std::size_t capacity) {
    endOpenOutput();
    writer.memory = buffer;
    writer.memoryCapacity = capacity;
    writer.memorySize = 0;
    return startTextWrite(Output::memory, -1, Charset::cp437);
}

std::size_t memoryOutputSize() {
    return writer.memorySize;
}

void setOutputCharset(Charset charset) {
    writer.charset = charset;
}

Charset outputCharset() {
    return writer.charset;
}

void writeOut(std::string_view text) {
    // In code page 437, and for the ASCII of a UTF-8 output, the characters
    // are their bytes.
    while (!text.empty()) {
        std::size_t plain = 0;
        if (writer.charset == Charset::cp437)
            plain = text.size();
        else
            while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80)
                ++plain;
        putTexts(text.data(), plain);
        text.remove_prefix(plain);
        if (!text.empty()) {
            writeOutChar(text.front());
            text.remove_prefix(1);
        }
    }
}

namespace {
// A character beyond ASCII to a UTF-8 output. Out of line, so that the code
// of every text written stays short (the pages it takes in memory).
[[gnu::noinline]] void putAsUtf8(char c) {
    char utf8[4];
    std::size_t n = charset::cp437ToUtf8({&c, 1}, utf8, sizeof utf8);
    for (std::size_t i = 0; i < n; ++i)
        putText(utf8[i]);
}
} // namespace

void writeOutChar(char c) {
    if (writer.charset == Charset::cp437 || static_cast<unsigned char>(c) < 0x80)
        putText(c);
    else
        putAsUtf8(c);
}

void writeOutBytes(std::string_view bytes) {
    // A list's whole text, rendered before, goes to its file in one write
    // rather than a buffer's room at a time.
    if (writer.kind == Output::listFile && writer.error == 0 && writer.used == 0 &&
        bytes.size() >= sizeof writer.buffer) {
        writeToFile(bytes.data(), bytes.size());
        return;
    }
    putTexts(bytes.data(), bytes.size());
}

void writeOutUtf8(std::string_view text) {
    if (writer.charset == Charset::utf8) {
        writeOutBytes(text);
        return;
    }
    while (!text.empty()) {
        std::size_t size = charset::firstCharSize(text);
        char cp437[16];
        std::size_t n = charset::utf8ToCp437(text.substr(0, size), cp437, sizeof cp437);
        for (std::size_t i = 0; i < n; ++i)
            putText(cp437[i]);
        text.remove_prefix(size);
    }
}

void writeOutNumber(std::uint32_t number) {
    char digits[10];
    std::size_t n = sizeof digits;
    do {
        digits[--n] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    putTexts(digits + n, sizeof digits - n);
}

void writeOutLineEnd() {
    putText('\r');
    putText('\n');
}

std::uint8_t closeTextWrite() {
    std::uint8_t result = 0;
    if (writer.kind != Output::none && writer.error == 0)
        flushText();
    switch (writer.kind) {
    case Output::none:
        return 0;
    case Output::listFile:
        if (writer.error != 0) {
            abandonSafeSave(writer.fd);
            result = writer.error;
        } else {
            result = commitSafeSave(writer.fd);
        }
        break;
    case Output::reportFile:
        if (hostCalls::close(writer.fd) != 0 && errno != EINTR)
            failWrite(dosErrorFromErrno(errno, true));
        if (writer.waits)
            sigaction(SIGPIPE, &writer.oldPipe, nullptr);
        result = writer.error;
        break;
    case Output::memory:
        result = writer.error;
        break;
    case Output::device: {
        std::uint8_t closed = closeDeviceOutput(writer.fd);
        result = writer.error != 0 ? writer.error : closed;
        break;
    }
    }
    writer.kind = Output::none;
    writer.fd = -1;
    writer.used = 0;
    writer.waits = false;
    return result;
}
