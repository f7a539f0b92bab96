// Clearing the window's website data (local storage, cookies, caches) for
// erase_everything. WebKit clears asynchronously on the GTK main thread; the
// command waits here for its answer, and a bounded wait keeps a hung web
// process from hanging the erase with it.
#include <webkit2/webkit2.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/gtk/gtk_platform.hpp"

namespace qb {

namespace {

struct ClearWait {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::string error;
};

void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
  // The waiter may have given up; the shared state outlives it either way.
  std::unique_ptr<std::shared_ptr<ClearWait>> holder(static_cast<std::shared_ptr<ClearWait>*>(data));
  auto& wait = **holder;
  GError* error = nullptr;
  webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  std::lock_guard lock(wait.m);
  if (error) {
    wait.error = error->message ? error->message : "unknown error";
    g_error_free(error);
  }
  wait.done = true;
  wait.cv.notify_all();
}

}  // namespace

Result<bool> GtkPlatform::clear_web_view_data() {
  WebKitWebView* view = view_.load();
  if (!gtk_ready_ || !view) return false;
  auto wait = std::make_shared<ClearWait>();
  run_on_main([&] {
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_cleared,
                                      new std::shared_ptr<ClearWait>(wait));
  });
  std::unique_lock lock(wait->m);
  if (!wait->cv.wait_for(lock, std::chrono::seconds(30), [&] { return wait->done; }))
    return AppError::internal("Clearing the window's data did not finish.");
  if (!wait->error.empty()) return AppError::internal("Couldn't clear the window's data: " + wait->error);
  return true;
}

}  // namespace qb
