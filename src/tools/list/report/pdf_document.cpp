/*
 * Opens a PDF surface that streams its bytes into the caller's string, and closes it again with
 * the first error found. The surface keeps the string's address, so the string has to stay in
 * place until finishPdfDocument returns.
 */
#include "tools/list/report/pdf_document.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

cairo_surface_t* pdfDocument(std::string& pdf, double width, double height,
                             const std::string& title) {
    pdf.clear();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &pdf, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kwanto-list");
    return surface;
}

std::string finishPdfDocument(cairo_t* cr, cairo_surface_t* surface) {
    // Read before the context is destroyed, as its error goes with it.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    // Finishing writes out the remaining bytes, so the surface's status counts only after it.
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    pango_cairo_font_map_set_default(nullptr);
    if (status != CAIRO_STATUS_SUCCESS)
        return cairo_status_to_string(status);
    return "";
}
