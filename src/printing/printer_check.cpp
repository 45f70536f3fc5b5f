#include "printing/printer_check.h"

#include "console/format.h"
#include "console/frame.h"
#include "platform/bios.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "files/devices/devices.h"
#include "files/dos_errors.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "printing/printer_settings.h"

namespace {

const struct {
    std::uint8_t mask;
    bool whenSet; // the problem is the bit set, or the bit clear
    std::string_view message;
} statusMessages[] = {
    {printerBit::timeOut, true, "Printer time-out"},
    {printerBit::transferError, true, "Fout in overdracht"},
    {printerBit::selected, false, "Printer off-line"},
    {printerBit::noPaper, true, "Geen papier/Geen printer"},
};

} // namespace

bool printerReady(std::uint8_t status) {
    return (status & (printerBit::timeOut | printerBit::transferError | printerBit::noPaper)) ==
               0 &&
           (status & printerBit::selected) != 0;
}

bool waitForPrinter() {
    if (printerSettings.deviceName.view() != "PRN")
        return true;
    while (true) {
        titleScreen();
        writeLine("PRINTERMELDING:");
        regs.setAh(0x01);
        regs.dx = 0;
        intr(0x17);
        std::uint8_t printerStatus = regs.ah();
        for (const auto& m : statusMessages)
            if (((printerStatus & m.mask) != 0) == m.whenSet)
                writeLine(m.message);
        if (printerReady(printerStatus))
            return true;
        ui.lastKey = ask(join({"Druk op ", enterSign, " voor een nieuwe poging"}));
        if (ui.lastKey == 27)
            return false;
    }
}

bool openPrinterOutput() {
    titleScreen();
    writeLine(join({"PRINTING TO ", printerSettings.deviceName}));
    // A printer or a print command may keep the program waiting from the
    // open on: the text must be on display meanwhile.
    showScreenNow();
    // A print spooler lists the job under the list's file name.
    setPrintJobTitle(gradeList.fileName.view());
    setPrintJobPageLength(printerSettings.pageLength);
    if (printerSettings.deviceName.empty())
        ui.errorCode = dosError::pathNotFound;
    else
        ui.errorCode = openTextOutput(printerSettings.deviceName);
    if (ui.errorCode == 0)
        return true;
    writeLine(join({"Fout nr. ", gradeText(ui.errorCode)}));
    ui.lastKey = readKey();
    return false;
}
