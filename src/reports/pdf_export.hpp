// Writing one PDF report: makes the destination folder, has the platform
// print the document to a temporary file beside the destination, and renames
// it into place, so a failed or interrupted print never leaves a partial file
// under the name the user chose. Blocks for the length of the print; call it
// from a worker thread, never from the GTK main thread.
#pragma once

#include <filesystem>
#include <string>

#include "app/app_error.hpp"
#include "platform/platform.hpp"

namespace qb {

struct PdfRequest {
  std::filesystem::path dest;
  std::string document;  // a complete HTML page (print_document)
  double page_width = 0;   // CSS pixels as measured by the interface; 0 when not sent
  double page_height = 0;
};

// Failures carry the messages the interface shows as they are:
// "Couldn't create the export folder: …", "Webview unavailable: …",
// "PDF export failed: …", "PDF export did not start.".
Status write_pdf(Platform& platform, const PdfRequest& request);

}  // namespace qb
