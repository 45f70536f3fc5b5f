#pragma once
// What the two workbook readers (xlsx_reader.cpp, ods_reader.cpp) share: the
// ZIP package read from memory through libzip, the kind it states in its
// mimetype part, and the message for a sheet it does not have. Only the
// workbook units (kwanto-list-full) include this.

#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

// A ZIP package opened on bytes in memory (which must outlive it); freed
// with it.
struct ZipArchive {
    zip_t* zip = nullptr;
    zip_source_t* source = nullptr;
    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();
};

// Opens `bytes` as a ZIP package into `archive`: "" on success, else
// libzip's reason.
std::string openZip(std::string_view bytes, ZipArchive& archive);

// The package's kind as its mimetype part states it (an OpenDocument
// package does, in its first part); "" without one.
std::string zipMimetype(zip_t* zip);

// The message for a workbook with no sheet `sheet`, naming the sheets it has.
std::string noSuchSheet(const std::string& sheet, const std::vector<std::string>& sheets);
