#pragma once
// DOS error numbers, the results of every file and device call of the file
// layer, and the one table from host errors (errno) to them.

#include <cstdint>

namespace dosError {
constexpr std::uint8_t fileNotFound = 2, pathNotFound = 3, tooManyOpenFiles = 4;
constexpr std::uint8_t accessDenied = 5, invalidHandle = 6, insufficientMemory = 8;
constexpr std::uint8_t invalidDrive = 15, notSameDevice = 17, writeProtected = 19;
constexpr std::uint8_t driveNotReady = 21, outOfPaper = 28, writeFault = 29, readFault = 30;
constexpr std::uint8_t generalFailure = 31, sharingViolation = 32, diskFull = 39;
constexpr std::uint8_t fileExists = 80;
} // namespace dosError

// The DOS error of a failed host call on a file; `writing` tells a failed
// write (disk full, write fault) from a failed read.
std::uint8_t dosErrorFromErrno(int err, bool writing);
// The same table for a character device: out of paper, not ready, write fault.
std::uint8_t deviceErrorFromErrno(int err);

// The host error (errno) behind the last DOS error that the table gave, as
// DOS keeps the extended error of its last failure: for messages that say
// more than the number. 0 after clearLastHostError until a failure is told.
int lastHostError();
void clearLastHostError();
