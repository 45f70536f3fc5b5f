#pragma once
// The DOS character devices on the Linux host: PRN (the printer, also LPT1)
// and AUX (the serial port, also COM1) go where their settings say
// (files/devices/device_settings.h), NUL to /dev/null. A file is created or emptied;
// a serial port is put in raw mode, so the bytes reach the printer unchanged;
// a print command gets the text on its standard input
// (files/devices/print_command.h). A report to CUPS is one print job, sent as it is
// written (files/devices/cups_printer.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/charset.h"
#include "files/device_names.h"

// What receives a report, as far as its character set goes.
enum class Sink : std::uint8_t {
    file,    // a file: RAPPORT.TXT, or a setting that names a file
    command, // "|command": the print spooler's lp, or any other program
    port,    // a printer on a port: a path under /dev, or any node that is
             // not a file (a character device, a FIFO)
    cups,    // a CUPS destination: a print job (files/devices/cups_printer.h)
    pdf,     // the PDF maker (pdf:FILE, cups-pdf[:QUEUE]): it takes the list
             // itself, as its file holds it, not the text report
};

// The character set of a report that goes to the sink: code page 437 for a
// printer on a port, as a PC printer expects it; UTF-8 for a file, a command
// and a CUPS job, which is what editors and print spoolers read today (CUPS's
// text filter reads every job as UTF-8). KWANTO_PRN_CHARSET, "cp437" or
// "utf-8", overrides the choice for every sink (a CUPS queue without a
// filter in front of a PC printer wants code page 437). This is the one
// place where the choice is made: a new kind of sink gets its line here.
Charset reportCharset(Sink sink);

// Opens the device for output and gives the descriptor to write to (for a
// CUPS job a handle that only the two functions below take); 0 or a DOS
// error number. A command's output is a pipe. SIGPIPE is ignored while a
// device is open, so a reader that goes away shows up as a failed write. A
// device may keep the program waiting (the open, a write or the end of a
// print command): a caller shows what the screen says first.
std::uint8_t openDeviceOutput(std::string_view name, int& fd);
// The kind of sink behind the device output that is open.
Sink openDeviceSink();
// A device output is open and it is the PDF maker.
bool deviceOutputIsPdf();

// Writes to a device output opened above: 0, or a DOS error number. A device
// that takes nothing is waited for, but never past a stop of the program
// (hostStopPending): the rest is then abandoned as a write fault.
std::uint8_t writeDeviceOutput(int fd, const char* bytes, std::size_t count);

// Writes all the bytes to a descriptor that is not waited on (O_NONBLOCK):
// a FIFO or a device that takes them slowly is waited for, looking for a stop
// of the program meanwhile; 0, or a DOS error number (a write fault when a
// stop abandons the rest).
std::uint8_t writeWaiting(int fd, const char* bytes, std::size_t count);

// Closes a device output opened above: 0, or a DOS error number when the
// device or the command behind it reported a failure (a command that exits
// with a status other than 0 gives a write fault; a CUPS job that could not
// be sent or that the scheduler refused gives the error of closeJob in
// files/devices/cups_printer.h).
std::uint8_t closeDeviceOutput(int fd);

// The title of the print jobs from now on (a CUPS job's name): the grade list's
// file name, in the program's code page.
void setPrintJobTitle(std::string_view title);

// The lines of the report's page from now on (0: none), which a CUPS job's
// page is fitted to (files/devices/page_fit.h).
void setPrintJobPageLength(std::uint8_t lines);

// The printer port's status, which the BIOS printer service returns, comes
// from files/devices/printer_status.h.
