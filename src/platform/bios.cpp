/*
 * Carries out the program's interrupts on state in memory: a caller fills `regs`, calls intr and
 * reads the answer from `regs`, while the video service and consoleWrite share the picture and
 * cursor in `video`. Those two change memory alone; the host gets the picture at a key wait, in
 * showScreenNow and at the program's end.
 */
#include "platform/bios.h"

#include "host/host.h"

RegisterBlock regs;
VideoMemory video;

namespace {

bool keyboardStopped = false;

void advanceCursor() {
    // Stops at 255 instead of wrapping to 0, which would bring text lost past the right edge back
    // at the left.
    if (video.cursorColumn < 255)
        ++video.cursorColumn;
}

void videoService() {
    switch (regs.ah()) {
    case 0x00: // set video mode: every text mode starts cleared
        clearVideo(video);
        break;
    case 0x02:
        video.cursorColumn = regs.dl();
        video.cursorRow = regs.dh();
        break;
    case 0x03:
        regs.setDl(video.cursorColumn);
        regs.setDh(video.cursorRow);
        regs.cx = 0x0607; // cursor shape: underline
        break;
    case 0x0A:
        for (std::uint16_t i = 0; i < regs.cx; ++i) {
            // Wider than a byte, so a sum past 255 cannot wrap back on screen: from column 38 with
            // CX 5, columns 38 and 39 are written, then the loop ends.
            unsigned column = video.cursorColumn + i;
            if (column >= screenColumns)
                break;
            putCell(video, static_cast<std::uint8_t>(column), video.cursorRow, regs.al());
        }
        break;
    default:
        regs.flags |= carryFlag;
    }
}

void keyboardService() {
    if (regs.ah() != 0x00) {
        regs.flags |= carryFlag;
        return;
    }
    // Once stopped, the host is not called, so this wait does not refresh the display either.
    HostKey key = keyboardStopped ? HostKey{27, 0x01} : hostWaitKey(video);
    regs.setAl(key.ascii);
    regs.setAh(key.scan);
}

// Function 0x01 initialises printer port DX and returns its status in AH.
void printerService() {
    if (regs.ah() != 0x01) {
        regs.flags |= carryFlag;
        return;
    }
    regs.setAh(hostPrinterStatus(regs.dx));
}

void dosService() {
    switch (regs.ah()) {
    case 0x2A: {
        HostDate today = hostToday();
        regs.cx = today.year;
        regs.setDh(today.month);
        regs.setDl(today.day);
        regs.setAl(0); // day of the week, unused
        break;
    }
    case 0x4C:
        hostExit(regs.al(), video);
    default:
        regs.flags |= carryFlag;
    }
}

} // namespace

void intr(std::uint8_t number) {
    // Clears only carry, so a failure of an earlier call is not taken for this one's.
    regs.flags = static_cast<std::uint16_t>(regs.flags & ~carryFlag);
    switch (number) {
    case 0x10:
        videoService();
        break;
    case 0x16:
        keyboardService();
        break;
    case 0x17:
        printerService();
        break;
    case 0x21:
        dosService();
        break;
    default:
        regs.flags |= carryFlag;
    }
}

void consoleWrite(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<std::uint8_t>(ch);
        if (c == '\r') {
            video.cursorColumn = 0;
        } else if (c == '\n') {
            // The column stays, so a new line at the left edge needs CR as well.
            if (video.cursorRow < 255)
                ++video.cursorRow;
        } else {
            putCell(video, video.cursorColumn, video.cursorRow, c);
            advanceCursor();
        }
    }
}

void stopKeyboard() {
    keyboardStopped = true;
}

void showScreenNow() {
    hostShow(video);
}

void resetMachine() {
    // This flag outlives a run: left set, it would answer the next run's key waits with Esc.
    keyboardStopped = false;
    regs = RegisterBlock{};
    clearVideo(video);
}
