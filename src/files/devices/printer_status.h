#pragma once
// The printer port's status, which the BIOS printer service returns: what a
// device setting's target says (files/devices/device_settings.h), or
// KWANTO_PRN_STATUS in its place. hostPrinterStatus of the host seam
// (host/host.h) is implemented here, in the program and in the
// tests alike. The pieces below are for the companion tool and the tests.

#include <cstdint>
#include <string_view>

#include "files/devices/device_settings.h"

// The BIOS status from the status register that LPGETSTATUS gives: the PC
// BIOS passes the register with bits 3 (error) and 6 (acknowledge) inverted
// and the unused low three bits cleared. A USB printer class device reports
// only the error, paper-out and selected bits; it is never busy to us.
std::uint8_t biosStatusFromParallel(int lpStatus);
std::uint8_t biosStatusFromUsb(int lpStatus);

// KWANTO_PRN_STATUS: a byte in decimal or with 0x in hex. False for anything
// else (the status then comes from the printer).
bool parsePrinterStatus(std::string_view text, std::uint8_t& status);

// The status that a setting's target gives without KWANTO_PRN_STATUS: a CUPS
// destination its queue's state, a printer device its own status, a file is
// ready when it can be written, a command when it is found.
std::uint8_t targetStatus(DeviceTarget target);
