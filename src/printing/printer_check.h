#pragma once
// Before the report is sent: the parallel printer's readiness, asked of the
// BIOS printer service, and the opening of the output.

#include <cstdint>

// The BIOS status bits that are looked at, and the readiness they give:
// neither time-out, transfer error nor paper out, and selected.
namespace printerBit {
constexpr std::uint8_t timeOut = 0x01, transferError = 0x08, selected = 0x10, noPaper = 0x20;
} // namespace printerBit
bool printerReady(std::uint8_t status);

// For output to "PRN" (exactly so): asks the port's status, names each
// problem and lets the teacher try again; false after ESC (ui.lastKey 27).
// Any other output is not tested: true at once.
bool waitForPrinter();

// Opens printerSettings.deviceName as the report output: true with
// ui.errorCode 0, or false after "Fout nr. " with the error number and one
// key, which is left in ui.lastKey as pressed. An empty name is a path that
// does not exist (error 3).
bool openPrinterOutput();
