/*
 * Reads one file at a time, byte by byte, through a single shared descriptor; a failed seek or
 * read sets a flag that lasts until the next open.
 */
#include "files/byte_reading.h"

#include <unistd.h>

#include "files/dos_paths.h"
#include "files/host_calls.h"

namespace {
int byteFd = -1;
bool pastEnd = false;
} // namespace

std::uint8_t openByteRead(std::string_view name) {
    closeByteRead();
    int fd;
    std::uint8_t e = openRegularForReading(name, fd);
    if (e == 0)
        byteFd = fd;
    pastEnd = false;
    return e;
}

void seekByte(std::uint32_t offset) {
    if (byteFd < 0)
        return;
    if (retried([&] { return hostCalls::lseek(byteFd, static_cast<off_t>(offset), SEEK_SET); }) < 0)
        pastEnd = true;
}

std::uint8_t readByte() {
    unsigned char b = 0;
    // End of file, a read error and no open file all return 0, so only pastEnd tells them from a
    // real zero byte.
    if (byteFd < 0 || retried([&] { return hostCalls::read(byteFd, &b, 1); }) != 1) {
        pastEnd = true;
        return 0;
    }
    return b;
}

bool byteReadPastEnd() {
    return pastEnd;
}

void closeByteRead() {
    if (byteFd >= 0)
        hostCalls::close(byteFd);
    byteFd = -1;
}
