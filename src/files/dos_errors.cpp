/*
 * Turns host error codes into DOS error numbers through one table, with a column for each kind of
 * call: reading a file, writing one, or using a device. Both translating functions first record
 * the raw code in a shared variable, which callers can read afterwards for a fuller message.
 * Success does not reset that variable, so a caller that wants the error of one operation clears
 * it before starting.
 */
#include "files/dos_errors.h"

#include <cerrno>

namespace {

struct ErrnoRow {
    int err;
    // Reading and writing differ only for EIO and EPIPE. The device column gives other numbers
    // where a device means something else: ENOSPC is a full disk (39) for a file but out of paper
    // (28) for a printer.
    std::uint8_t reading, writing, device;
};
constexpr ErrnoRow errnoTable[] = {
    {ENOENT, dosError::fileNotFound, dosError::fileNotFound, dosError::driveNotReady},
    {ENOTDIR, dosError::pathNotFound, dosError::pathNotFound, dosError::pathNotFound},
    {ELOOP, dosError::pathNotFound, dosError::pathNotFound, dosError::pathNotFound},
    {ENAMETOOLONG, dosError::pathNotFound, dosError::pathNotFound, dosError::pathNotFound},
    {EMFILE, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles},
    {ENFILE, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles, dosError::tooManyOpenFiles},
    {EACCES, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {EPERM, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {EISDIR, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {ENOTEMPTY, dosError::accessDenied, dosError::accessDenied, dosError::accessDenied},
    {EEXIST, dosError::fileExists, dosError::fileExists, dosError::fileExists},
    {EBADF, dosError::invalidHandle, dosError::invalidHandle, dosError::invalidHandle},
    {ENOMEM, dosError::insufficientMemory, dosError::insufficientMemory,
     dosError::insufficientMemory},
    {EXDEV, dosError::notSameDevice, dosError::notSameDevice, dosError::notSameDevice},
    {EROFS, dosError::writeProtected, dosError::writeProtected, dosError::writeProtected},
    {EBUSY, dosError::sharingViolation, dosError::sharingViolation, dosError::driveNotReady},
    {ETXTBSY, dosError::sharingViolation, dosError::sharingViolation, dosError::sharingViolation},
    {ENOSPC, dosError::diskFull, dosError::diskFull, dosError::outOfPaper},
    {EDQUOT, dosError::diskFull, dosError::diskFull, dosError::diskFull},
    {EFBIG, dosError::diskFull, dosError::diskFull, dosError::writeFault},
    {EIO, dosError::readFault, dosError::writeFault, dosError::writeFault},
    {ENXIO, dosError::driveNotReady, dosError::driveNotReady, dosError::driveNotReady},
    {ENODEV, dosError::driveNotReady, dosError::driveNotReady, dosError::driveNotReady},
    {EPIPE, dosError::readFault, dosError::writeFault, dosError::writeFault},
};

const ErrnoRow* errnoRow(int err) {
    for (const ErrnoRow& row : errnoTable)
        if (row.err == err)
            return &row;
    return nullptr;
}

} // namespace

namespace {
int lastError = 0;
} // namespace

int lastHostError() {
    return lastError;
}

void clearLastHostError() {
    lastError = 0;
}

std::uint8_t dosErrorFromErrno(int err, bool writing) {
    // Recorded before the lookup, so a code without a row is kept too: EINVAL on a write returns
    // the general write fault, 29, while lastHostError still gives EINVAL.
    lastError = err;
    const ErrnoRow* row = errnoRow(err);
    if (row == nullptr)
        return writing ? dosError::writeFault : dosError::readFault;
    return writing ? row->writing : row->reading;
}

std::uint8_t deviceErrorFromErrno(int err) {
    lastError = err;
    const ErrnoRow* row = errnoRow(err);
    // Without a direction to go by, an unlisted code is a write fault here.
    return row == nullptr ? dosError::writeFault : row->device;
}
