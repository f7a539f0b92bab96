// GtkPlatform: the Linux desktop behind the Platform seam. GTK calls run on
// the GTK main thread; calls from other threads hop there and wait. When no
// display is available (headless --serve) dialogs answer null.
#pragma once

#include <atomic>
#include <functional>

#include "platform/platform.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace qb {

class GtkPlatform final : public Platform {
 public:
  // `gtk_ready`: gtk_init succeeded and a main loop will run on this thread.
  GtkPlatform(bool gtk_ready, std::function<void()> quit) : gtk_ready_(gtk_ready), quit_(std::move(quit)) {}

  Status spawn_detached(const std::vector<std::string>& argv) override { return spawn_detached_process(argv); }
  void request_quit() override { quit_(); }
  std::optional<PrintFailure> print_pdf(const std::string& html, const std::filesystem::path& dest,
                                        double page_width, double page_height) override;
  Result<std::string> host_operation(const std::string& op, const std::string& args_json) override;
  // Clears the window's website data through WebKit (web_data.cpp).
  Result<bool> clear_web_view_data() override;

  void set_web_view(WebKitWebView* view) { view_ = view; }
  bool gtk_ready() const { return gtk_ready_; }

  // Runs `fn` on the GTK main thread and waits for it.
  static void run_on_main(const std::function<void()>& fn);

 private:
  bool gtk_ready_;
  std::function<void()> quit_;
  std::atomic<WebKitWebView*> view_{nullptr};
};

// Opens http(s) and mailto links in the user's browser or mail program;
// anything else is refused so a page can never start arbitrary handlers.
Status open_external_link(const std::string& url);

}  // namespace qb
