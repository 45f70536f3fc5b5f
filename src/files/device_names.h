#pragma once
// The DOS device names, apart from the devices behind them (files/devices/devices.h),
// so that a companion command can tell them without the device layer.

#include <cstdint>
#include <string_view>

// PRN, AUX, NUL, CON, LPT1..LPT9, COM1..COM9, any letter case, with an
// optional colon or extension: names that open a device, not a file.
bool isDeviceName(std::string_view name);

// The device part of a name (before a colon or an extension), uppercased into
// buf; empty when it is too long to be a device.
std::string_view deviceBase(std::string_view name, char (&buf)[5]);

// 0 for a device that is there to print to (PRN, LPT1, AUX, COM1, NUL), else
// the DOS error its open gives (CON is the screen, the other ports are not
// fitted).
std::uint8_t deviceOpenError(std::string_view name);
