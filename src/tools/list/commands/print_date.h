#pragma once
// The day a report or an overview is printed, as the PDFs' foot shows it.

#include <ctime>
#include <string>

// Today in the local time zone: "25-12-2026".
inline std::string printDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d-%m-%Y", &local);
    return text;
}
