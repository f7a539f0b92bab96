// Printing an HTML document to a PDF file with WebKitGTK. Each print gets an
// offscreen web view of its own, in an ephemeral web context that shares
// nothing with the window; the view runs no scripts, follows no navigation
// and is thrown away when the file is written. The GTK print settings name
// the file printer (found among the printers, since its name is translated)
// and carry the paper and margins, because WebKit does not take page margins
// from the document's @page rule.
//
// Thread-safety: call from any thread but the GTK main thread, while a GTK
// main loop runs there; the call waits for the print to end.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace qb {

// US Letter, portrait, with the report margins in inches.
struct PdfPageSetup {
  double width_in = 8.5, height_in = 11.0;
  double top_in = 0.9, bottom_in = 0.9, left_in = 0.85, right_in = 0.85;
};

std::optional<PrintFailure> print_html_to_pdf(const std::string& html, const std::filesystem::path& dest,
                                              const PdfPageSetup& page, std::chrono::seconds timeout);

}  // namespace qb
