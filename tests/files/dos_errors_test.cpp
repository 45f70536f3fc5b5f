/*
 * Checks the two tables that turn a host errno into a DOS error number. One serves files and
 * depends on whether the call was writing, the other serves devices, where ENOSPC means out of
 * paper instead of 39.
 */
#include "files/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(DosErrors, HostErrorsBecomeDosNumbers) {
    const struct {
        int err;
        bool writing;
        std::uint8_t dos;
    } cases[] = {
        {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4}, {EACCES, true, 5},
        {EPERM, true, 5},   {EROFS, true, 19},   {ENOSPC, true, 39}, {EDQUOT, true, 39},
        {EFBIG, true, 39},  {EIO, true, 29},     {EIO, false, 30},   {ENAMETOOLONG, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(c.dos, dosErrorFromErrno(c.err, c.writing));
    }
    EXPECT_EQ(dosError::outOfPaper, deviceErrorFromErrno(ENOSPC));
    EXPECT_EQ(dosError::driveNotReady, deviceErrorFromErrno(ENODEV));
}

} // namespace
