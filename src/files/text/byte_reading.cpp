#include "files/text/byte_reading.h"

#include <unistd.h>

#include "files/dos_paths.h"
#include "files/host_calls.h"
#include "files/output_guard.h"

namespace {

// The bytes are read a block at a time from the position asked for, so the
// settings (218 bytes from offset 508) take one read, not one for each byte.
struct ByteWindow {
    int fd = -1;
    std::uint32_t position = 0; // of the next byte
    std::uint32_t start = 0;    // of bytes[0]
    std::size_t filled = 0;
    bool valid = false;
    bool endInside = false; // the file ends at start + filled
    unsigned char bytes[256];
};

ByteWindow window;
bool pastEnd = false;

void load(std::uint32_t at) {
    window.valid = false;
    if (retried([&] { return hostCalls::lseek(window.fd, static_cast<off_t>(at), SEEK_SET); }) < 0)
        return;
    std::size_t filled = 0;
    while (filled < sizeof window.bytes) {
        ssize_t r = retried([&] {
            return hostCalls::read(window.fd, window.bytes + filled, sizeof window.bytes - filled);
        });
        if (r < 0)
            return;
        if (r == 0)
            break;
        filled += static_cast<std::size_t>(r);
    }
    window.start = at;
    window.filled = filled;
    window.endInside = filled < sizeof window.bytes;
    window.valid = true;
}

bool inWindow(std::uint32_t at) {
    return window.valid && at >= window.start && at - window.start < window.filled;
}

} // namespace

std::uint8_t openByteRead(std::string_view name) {
    closeByteRead();
    int fd;
    std::uint8_t e = openRegularForReading(name, fd);
    if (e == 0) {
        window.fd = fd;
        // What is read by bytes is the printer settings file: no report may
        // go over it.
        rememberKeptFile(KeptFile::settingsFile, name);
    }
    pastEnd = false;
    return e;
}

void seekByte(std::uint32_t offset) {
    window.position = offset;
}

std::uint8_t readByte() {
    std::uint32_t at = window.position;
    bool knownEnd = window.valid && window.endInside && at >= window.start + window.filled;
    if (window.fd < 0 || knownEnd) {
        pastEnd = true;
        return 0;
    }
    if (!inWindow(at))
        load(at);
    if (!inWindow(at)) {
        pastEnd = true;
        return 0;
    }
    ++window.position;
    return window.bytes[at - window.start];
}

bool byteReadPastEnd() {
    return pastEnd;
}

void closeByteRead() {
    if (window.fd >= 0)
        hostCalls::close(window.fd);
    window = ByteWindow{};
}
