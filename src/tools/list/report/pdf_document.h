#pragma once
// What the two PDFs of kwanto-list, the report and the overview, share: a
// PDF surface whose bytes go into a string, and its end. A unit of the PDF
// executable only (cairo and pango).

#include <cairo.h>
#include <string>

// A PDF surface of `width` by `height` points whose bytes are appended to
// `pdf`, with its title and kwanto-list as its creator.
cairo_surface_t* pdfDocument(std::string& pdf, double width, double height,
                             const std::string& title);

// Ends the drawing on `cr`: the context and the surface go, and so does the
// font map (the command makes one PDF). The libraries' own caches
// (fontconfig's configuration, cairo's and pango's font caches) stay until
// the process ends, in every build: their resets are for leak checks only
// and abort where a font is still alive in a cache, so the tests' leak check
// is told to pass over them instead. "" or cairo's reason.
std::string finishPdfDocument(cairo_t* cr, cairo_surface_t* surface);
