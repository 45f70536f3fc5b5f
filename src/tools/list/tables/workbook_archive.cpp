/*
 * Opens a package in memory through libzip, for reading only; openZip leaves its handles in the
 * ZipArchive, whose destructor releases them even after a failed open.
 */
#include "tools/list/tables/workbook_archive.h"

#include "i18n/messages.h"

ZipArchive::~ZipArchive() {
    // An opened archive owns its source, so zip_discard frees both; only a source that never
    // became an archive is freed by itself.
    if (zip != nullptr)
        zip_discard(zip);
    else if (source != nullptr)
        zip_source_free(source);
}

std::string openZip(std::string_view bytes, ZipArchive& archive) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    archive.source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (archive.source != nullptr)
        archive.zip = zip_open_from_source(archive.source, ZIP_RDONLY, &zerr);
    // Copied into a string before zip_error_fini, which may free the text; a source that failed
    // leaves zip null and is reported here too.
    std::string why = archive.zip == nullptr ? zip_error_strerror(&zerr) : "";
    zip_error_fini(&zerr);
    return why;
}

std::string zipMimetype(zip_t* zip) {
    zip_int64_t index = zip_name_locate(zip, "mimetype", 0);
    if (index < 0)
        return "";
    zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (f == nullptr)
        return "";
    char buffer[128] = {};
    zip_int64_t n = zip_fread(f, buffer, sizeof buffer - 1);
    zip_fclose(f);
    // A failed read (-1) gives an empty text; a longer part is cut at 127 bytes.
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string noSuchSheet(const std::string& sheet, const std::vector<std::string>& sheets) {
    std::string names;
    for (const std::string& n : sheets)
        names += (names.empty() ? "\"" : ", \"") + n + "\"";
    return fill(_("the workbook has no sheet \"{1}\" (its sheets: {2})"), {sheet, names});
}
