#pragma once
// Where the report goes and how it is laid out, taken at every print command
// from the palmtop's system settings file C:\SYSTEM\PERMDATA.DAT, which this
// program only reads. Without the file the parallel printer's defaults hold.
//
// The bytes read, at decimal offsets (settingsOffset below): the output's
// name from 508 up to a zero byte, the port kind at 591, the page length at
// 592, the length of the printer's initialisation text at 593 and its
// characters from 594, the line-end code at 722 (0 CR, 1 CR LF, 2 CR LF LF),
// then the top, bottom and left margins at 723, 724 and 725.

#include <cstdint>

#include "gradelist/fixed_string.h"

struct PrinterSettings {
    std::uint8_t portKind; // 0 parallel printer (PRN), 1 serial port (AUX), 2+ the named output
    std::uint8_t pageLength;
    std::uint8_t topMargin; // line ends after the page-break mark
    std::uint8_t bottomMargin;
    std::uint8_t leftMargin;     // blanks in front of every report line, at most 50 count
    FixedString<128> initString; // the first report line
    FixedString<80> deviceName;  // the DOS device or file that receives the report
    FixedString<3> lineEnd;      // ends every report line
};

extern PrinterSettings printerSettings;

namespace settingsOffset {
constexpr std::uint32_t deviceName = 508, portKind = 591, pageLength = 592, initLength = 593;
constexpr std::uint32_t initText = 594, lineEnd = 722, topMargin = 723, bottomMargin = 724;
constexpr std::uint32_t leftMargin = 725, fileSize = 726;
} // namespace settingsOffset

// The name under which the program opens the settings file.
inline constexpr std::string_view settingsFileName = "c:\\system\\permdata.dat";

// The line end of a line-end code; false for a code that sets none.
bool lineEndOfCode(std::uint8_t code, FixedString<3>& lineEnd);

// The settings of the parallel printer: PRN, 66 lines, margins 2, 5 and 1, no
// initialisation text, CR LF.
void defaultPrinterSettings();

// Fills printerSettings from the settings file, or with the defaults when it
// does not open, and says which on a new title screen. The open's result is
// left in ui.errorCode. A file that ends early reads as zeros from its end.
void readPrinterSettings();

// Shows the output device and asks; false (the command ends) for ESC or N.
// The key is left in ui.lastKey.
bool confirmPrinterOutput();
