#include "printing/printer_settings.h"

#include "console/frame.h"
#include "console/ui_state.h"
#include "files/text/byte_reading.h"

// A code other than 0, 1 and 2 keeps the line end of the last print command,
// so the first one of a run needs a line end already.
PrinterSettings printerSettings = {0, 66, 2, 5, 1, {}, "PRN", "\r\n"};

bool lineEndOfCode(std::uint8_t code, FixedString<3>& lineEnd) {
    switch (code) {
    case 0:
        lineEnd = "\r";
        return true;
    case 1:
        lineEnd = "\r\n";
        return true;
    case 2:
        lineEnd = "\r\n\n";
        return true;
    default:
        return false;
    }
}

void defaultPrinterSettings() {
    printerSettings = {0, 66, 2, 5, 1, {}, "PRN", "\r\n"};
}

void readPrinterSettings() {
    ui.errorCode = openByteRead(settingsFileName);
    titleScreen();
    if (ui.errorCode != 0) {
        writeLine(" C:\\SYSTEM\\PERMDATA.DAT");
        writeLine(" niet gevonden .....");
        defaultPrinterSettings();
        return;
    }

    PrinterSettings& s = printerSettings;
    writeLine("PRINTER-SETUP LEZEN");
    seekByte(settingsOffset::deviceName);
    s.deviceName.clear();
    // A name without its zero byte ends with the file: past the end reads 0.
    // Characters past the 80 that are kept are not read at all: a file of
    // many megabytes without a zero byte costs no more than one of 726.
    for (std::uint8_t b = readByte(); b != 0 && s.deviceName.size() < sizeof s.deviceName.chars;
         b = readByte())
        s.deviceName.append(static_cast<char>(b));

    seekByte(settingsOffset::portKind);
    s.portKind = readByte();
    if (s.portKind == 0)
        s.deviceName = "PRN";
    if (s.portKind == 1)
        s.deviceName = "AUX";

    seekByte(settingsOffset::pageLength);
    s.pageLength = readByte();
    std::uint8_t length = readByte();
    if (length > 128)
        length = 128; // the file's area holds no more
    s.initString.clear();
    for (std::uint8_t i = 0; i < length; ++i)
        s.initString.append(static_cast<char>(readByte()));

    seekByte(settingsOffset::lineEnd);
    lineEndOfCode(readByte(), s.lineEnd);
    s.topMargin = readByte();
    s.bottomMargin = readByte();
    s.leftMargin = readByte();
    closeByteRead();
}

bool confirmPrinterOutput() {
    writeLine(join({"Uitvoer naar ", printerSettings.deviceName}));
    ui.lastKey = ask("Is dat accoord ? ");
    return ui.lastKey != 27 && ui.lastKey != 'N';
}
