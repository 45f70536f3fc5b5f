#pragma once
// The host errors that the fault tests make a save's calls fail with, and the
// DOS error number that each must be reported as.

#include <cerrno>
#include <cstdint>

#include "files/dos_errors.h"

struct FaultError {
    int err;
    std::uint8_t dos;
};

inline constexpr FaultError saveFaultErrors[] = {
    {ENOSPC, dosError::diskFull},
    {EIO, dosError::writeFault},
    {EACCES, dosError::accessDenied},
};
