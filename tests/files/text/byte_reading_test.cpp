/*
 * Checks that byte reads start at the offset sought and move on by one each time.
 */
#include "files/text/byte_reading.h"

#include <string>

#include "files/dos_errors.h"
#include "support/temp_dir.h"

namespace {

class ByteReading : public TempDirTest {};

TEST_F(ByteReading, BytesAreReadAtOffsetsFromZero) {
    // Without the length 5 the string would stop at its leading zero byte.
    writeFile(drive + "/DATA.BIN", std::string("\x00\x01\x02\x03\xFF", 5));
    ASSERT_EQ(0, openByteRead("C:\\DATA.BIN"));
    seekByte(3);
    EXPECT_EQ(3, readByte());
    EXPECT_EQ(255, readByte());
    EXPECT_FALSE(byteReadPastEnd());
    seekByte(0);
    EXPECT_EQ(0, readByte());
    EXPECT_EQ(1, readByte());
    // Five bytes end at offset 4, so this read gives 0 like a stored zero; only the past-end test
    // tells them apart.
    seekByte(5);
    EXPECT_EQ(0, readByte());
    EXPECT_TRUE(byteReadPastEnd());
    closeByteRead();
    EXPECT_EQ(dosError::fileNotFound, openByteRead("C:\\NONE.BIN"));
}

} // namespace
