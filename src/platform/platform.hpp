// The platform seam: everything the back end asks of the desktop. One
// implementation talks to GTK/WebKit and xdg-open (src/platform/gtk), one is a
// test double (tests/support). Methods may be called from any thread; an
// implementation that needs the GTK main thread hops there itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_error.hpp"

namespace qb {

class Platform {
 public:
  virtual ~Platform() = default;
  // Starts a program without a shell and without waiting for it. The error
  // text is the system's description of why it could not start.
  virtual Status spawn_detached(const std::vector<std::string>& argv) = 0;
  // Asks the event loop to end; the process then exits with status 0.
  virtual void request_quit() = 0;
  // Prints the given markup to a PDF file (filled in with PDF reports).
  virtual Status print_pdf(const std::string& html, const std::filesystem::path& dest, double page_width,
                           double page_height) = 0;
  // The interface's own platform calls (dialogs, links, version, zoom,
  // updates): `op` is the operation name, `args` its JSON object. The result
  // is JSON text; errors are plain text for the interface to show.
  virtual Result<std::string> host_operation(const std::string& op, const std::string& args_json) = 0;
};

// Starts `argv` detached with posix_spawnp (no shell); shared by real platforms.
Status spawn_detached_process(const std::vector<std::string>& argv);

}  // namespace qb
