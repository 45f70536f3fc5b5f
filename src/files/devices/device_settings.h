#pragma once
// Where the DOS character devices go on the Linux host: PRN (the printer,
// also LPT1) where KWANTO_PRN says, AUX (the serial port, also COM1) where
// KWANTO_AUX says. A setting is "cups" (the default destination of the CUPS
// scheduler) or "cups:QUEUE", a host path (a printer device such as
// /dev/usb/lp0, a serial port, or a file) or "|command", whose standard input
// receives what is written. Defaults: PRN "cups", AUX /dev/ttyS0.

#include <string_view>

// Where a device setting sends the output.
struct DeviceTarget {
    bool command;          // "|command": the text is the command line
    std::string_view text; // the path or the command line
};

// The setting's text as found in the environment, or the default.
std::string_view prnSetting();
std::string_view auxSetting();
DeviceTarget parseDeviceSetting(std::string_view setting);

// A setting's path that names a CUPS destination (files/devices/cups_printer.h):
// "cups" (the default destination) or "cups:QUEUE" ("cups:" alone is the
// default too). The queue's name, empty for the default, goes to `queue`.
bool parseCupsSetting(std::string_view setting, std::string_view& queue);

// A setting that asks for the report as a PDF: "pdf:FILE" writes it to the
// file FILE (a host path), "cups-pdf" or "cups-pdf:QUEUE" sends it to a CUPS
// destination ("cups-pdf:" alone is the default too). The PDF is made from
// the list itself by the companion command kwanto-list (its report command),
// which the program starts as a print command.
struct PdfTarget {
    bool cups;             // to CUPS, else to a file
    std::string_view text; // the file, or the queue (empty: the default)
};
bool parsePdfSetting(std::string_view setting, PdfTarget& target);

// A target's text (a path or a command line) as a C string for the host:
// false when it is empty, holds a zero byte or does not fit.
bool targetText(std::string_view text, char (&buf)[4096]);

// A path under /dev names a device: one that is not there (a printer that is
// switched off or unplugged) is never created as a file.
bool isDevicePath(const char* path);
