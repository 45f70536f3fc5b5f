#pragma once
// What the printing tests share: a scratch directory as the current
// directory with its own drive C:, the printer settings file written byte by
// byte, and the grade list of the worked example.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "console/ui_state.h"
#include "gradelist/gradelist.h"
#include "printing/printer_settings.h"
#include "support/fixtures.h"

namespace printtest {

namespace fs = std::filesystem;

// A text at full width, filled on the right with c, as the loader stores it.
template <std::size_t N> FixedString<N> padded(std::string_view text, char c = ' ') {
    FixedString<N> t(text);
    while (t.size() < N)
        t.append(c);
    return t;
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The example class: Lyceum Noord, 4A_, WI, two works and two students.
inline void exampleList() {
    clearGradeList();
    headerText(1) = "Lyceum Noord";
    headerText(2) = "2023-2024";
    headerText(3) = "BER";
    gradeList.classCode = "4A_";
    gradeList.subject = "WI";
    workCount() = 2;
    work(1) = {padded<20>("Proefwerk H1"), 2, "12/09/23"};
    work(2) = {padded<20>("Toets H2"), 1, "03/10/23"};
    studentCount() = 2;
    student(1).label = padded<20>("12");
    student(1).name = padded<20>("Leerling Aa");
    student(1).extra = padded<7>("");
    grade(1, 1) = 75;
    grade(1, 2) = 60;
    student(2).label = padded<20>("x7");
    student(2).name = padded<20>("Leerling B");
    student(2).extra = padded<7>("");
    grade(2, 1) = 55;
}

class PrintTest : public ScreenTest {
  protected:
    fs::path dir;
    fs::path oldDir;

    void SetUp() override {
        ScreenTest::SetUp();
        defaultPrinterSettings();
        char tmpl[] = "/tmp/kwanto-print-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        oldDir = fs::current_path();
        fs::current_path(dir);
        fs::create_directories(dir / "C");
        setenv("KWANTO_DRIVE_C", (dir / "C").c_str(), 1);
        setenv("KWANTO_PRN", (dir / "prn.out").c_str(), 1);
        unsetenv("KWANTO_PRN_STATUS");
        unsetenv("KWANTO_AUX");
    }
    void TearDown() override {
        fs::current_path(oldDir);
        fs::remove_all(dir);
        unsetenv("KWANTO_DRIVE_C");
        unsetenv("KWANTO_PRN");
        unsetenv("KWANTO_PRN_STATUS");
    }

    // C:\SYSTEM\PERMDATA.DAT of `size` bytes, zeros but for the given ones.
    void writeSettingsFile(const std::map<std::uint32_t, std::string>& at, std::size_t size = 726) {
        std::string bytes(size, '\0');
        for (const auto& [offset, text] : at)
            for (std::size_t i = 0; i < text.size() && offset + i < size; ++i)
                bytes[offset + i] = text[i];
        fs::create_directories(dir / "C" / "SYSTEM");
        std::ofstream(dir / "C" / "SYSTEM" / "PERMDATA.DAT", std::ios::binary) << bytes;
    }

    // Settings for a named output (port kind 2) with the given layout bytes.
    void settingsForFile(std::string_view name, std::uint8_t pageLength = 66,
                         std::uint8_t lineEnd = 1, std::uint8_t top = 2, std::uint8_t bottom = 5,
                         std::uint8_t left = 1, std::string_view init = "") {
        writeSettingsFile(
            {{508, std::string(name) + '\0'},
             {591, "\x02"},
             {592, std::string(1, static_cast<char>(pageLength))},
             {593, std::string(1, static_cast<char>(init.size())) + std::string(init)},
             {722, std::string{static_cast<char>(lineEnd), static_cast<char>(top),
                               static_cast<char>(bottom), static_cast<char>(left)}}});
    }
};

} // namespace printtest

namespace fs = std::filesystem;
