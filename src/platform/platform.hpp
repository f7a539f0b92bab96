// The platform seam: everything the back end asks of the desktop. One
// implementation talks to GTK/WebKit and xdg-open (src/platform/gtk), one is a
// test double (tests/support). Methods may be called from any thread; an
// implementation that needs the GTK main thread hops there itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_error.hpp"

namespace qb {

// Why a print to PDF did not produce its file. The reports module turns each
// stage into the message the user sees.
struct PrintFailure {
  enum class Stage {
    Handoff,   // the request never reached a web view
    Print,     // the web view or the printer reported a failure
    NoAnswer,  // no answer came back (the event loop went away, or it hung)
  };
  Stage stage;
  std::string reason;
};

class Keyring;
class OcrEngine;

class Platform {
 public:
  virtual ~Platform() = default;
  // Starts a program without a shell and without waiting for it. The error
  // text is the system's description of why it could not start.
  virtual Status spawn_detached(const std::vector<std::string>& argv) = 0;
  // Asks the event loop to end; the process then exits with status 0.
  virtual void request_quit() = 0;
  // Prints a complete HTML document (styles inline, no scripts) to a PDF file
  // at `dest` on US Letter paper with the report margins. The page size
  // measured by the interface is passed along for platforms that size the
  // paper from it; the GTK printer does not. Blocks until the file is written
  // or the print has failed; nullopt means written.
  virtual std::optional<PrintFailure> print_pdf(const std::string& html, const std::filesystem::path& dest,
                                                double page_width, double page_height) = 0;
  // The interface's own platform calls (dialogs, links, version, zoom,
  // updates): `op` is the operation name, `args` its JSON object. The result
  // is JSON text; errors are plain text for the interface to show.
  virtual Result<std::string> host_operation(const std::string& op, const std::string& args_json) = 0;
  // The system keyring that keeps the remembered sign-in's key; by default
  // the Secret Service (src/platform/secret_service_keyring.cpp).
  virtual Keyring& keyring();
  // Text recognition of page images; by default the process-wide system
  // engine (src/platform/tesseract_ocr.cpp). Tests substitute their own.
  virtual OcrEngine& ocr_engine();
  // Clears the website data (storage, cookies, caches) of every web view the
  // program has open and waits until it is gone. false: no web view is open
  // (--serve), so there was nothing to clear.
  virtual Result<bool> clear_web_view_data() { return false; }
};

// Starts `argv` detached with posix_spawnp (no shell); shared by real platforms.
Status spawn_detached_process(const std::vector<std::string>& argv);

}  // namespace qb
