#pragma once
// The DOS character devices on the Linux host: PRN (the printer) goes where
// KWANTO_PRN says, AUX (the serial port) where KWANTO_AUX says.

#include <cstdint>
#include <string_view>

// PRN, AUX, NUL, CON, LPT1..LPT9, COM1..COM9, any letter case, with an
// optional colon or extension: names that open a device, not a file.
bool isDeviceName(std::string_view name);

// Opens the device for output and gives the descriptor to write to; 0 or a
// DOS error number.
std::uint8_t openDeviceOutput(std::string_view name, int& fd);

// Closes a device output opened above: 0, or a DOS error number when the
// device or the command behind it reported a failure.
std::uint8_t closeDeviceOutput(int fd);

// The status byte of printer port `port` as the BIOS printer service returns
// it in AH after initialising the port (0x01 time-out, 0x08 transfer error,
// 0x10 selected, 0x20 out of paper, 0x80 not busy).
std::uint8_t printerPortStatus(std::uint16_t port);
