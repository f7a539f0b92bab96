/*
 * Answers the page's requests for things outside the page: links, dialogs, zoom and printing.
 * host_operation takes an operation name with JSON arguments and returns JSON text, passing GTK
 * work through run_on_main, which blocks the caller until the GTK thread has done it. Whether a
 * display exists is fixed at construction and checked before that work starts; the web view
 * pointer is atomic because the window sets and clears it.
 */
#include "platform/gtk/gtk_platform.hpp"

#include "platform/gtk/pdf_printer.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

namespace qb {

using nlohmann::json;

// The prefix test is case-sensitive and matches only at the start, so the argument given to
// xdg-open cannot begin with a dash and be read as an option.
Status open_external_link(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!(starts("https://") || starts("http://") || starts("mailto:")))
    return AppError::validation("Only web and mail links can be opened.");
  return spawn_detached_process({"xdg-open", url});
}

void GtkPlatform::run_on_main(const std::function<void()>& fn) {
  // A caller already on the GTK thread runs fn at once, with no job and no wait.
  if (g_main_context_is_owner(g_main_context_default())) {
    fn();
    return;
  }
  // The job sits on the caller's stack and fn is borrowed, which holds because this function
  // returns only after done is set.
  struct Job {
    const std::function<void()>* fn;
    std::mutex m{};
    std::condition_variable cv{};
    bool done = false;
  } job{&fn};
  g_main_context_invoke(
      nullptr,
      [](gpointer p) -> gboolean {
        auto* j = static_cast<Job*>(p);
        (*j->fn)();
        // Notified under the lock: the waiter cannot see done, return and destroy the job until
        // notify_one is over.
        std::lock_guard lock(j->m);
        j->done = true;
        j->cv.notify_one();
        return G_SOURCE_REMOVE;
      },
      &job);
  std::unique_lock lock(job.m);
  job.cv.wait(lock, [&] { return job.done; });
}

std::optional<PrintFailure> GtkPlatform::print_pdf(const std::string& html, const std::filesystem::path& dest,
                                                   double, double) {
  // Reports are paginated for Letter by the interface, so the measured size
  // is not needed here.
  if (!gtk_ready_) return PrintFailure{PrintFailure::Stage::Print, "no display is available to print with."};
  // Long enough for a report of hundreds of pages on a slow machine.
  return print_html_to_pdf(html, dest, PdfPageSetup{}, std::chrono::seconds(180));
}

namespace {

// The caller owns the chooser and must unref it; filters pass to the chooser. An extension of pdf
// becomes the pattern *.pdf.
GtkFileChooserNative* make_chooser(const json& a, GtkFileChooserAction action) {
  std::string title = a.value("title", std::string());
  auto* chooser = gtk_file_chooser_native_new(title.c_str(), nullptr, action, nullptr, nullptr);
  if (a.contains("filters") && a["filters"].is_array()) {
    for (const auto& f : a["filters"]) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.value("name", std::string()).c_str());
      if (f.contains("extensions") && f["extensions"].is_array())
        for (const auto& ext : f["extensions"])
          if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
  }
  return chooser;
}

// Gives JSON null when cancelled, otherwise an array, even for a single file.
json run_open_dialog(const json& a) {
  bool directory = a.value("directory", false);
  auto* chooser = make_chooser(a, directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), a.value("multiple", false));
  json result = nullptr;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    result = json::array();
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    for (GSList* it = files; it; it = it->next) {
      // The JSON copies the name, so the list's string can be freed at once.
      result.push_back(static_cast<char*>(it->data));
      g_free(it->data);
    }
    g_slist_free(files);
  }
  g_object_unref(chooser);
  return result;
}

json run_save_dialog(const json& a) {
  auto* chooser = make_chooser(a, GTK_FILE_CHOOSER_ACTION_SAVE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  std::string def = a.value("defaultPath", std::string());
  if (!def.empty()) {
    // A default with a slash is handed over as a path; a bare report.pdf only fills the name
    // field.
    if (def.find('/') != std::string::npos) gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), def.c_str());
    else gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), def.c_str());
  }
  json result = nullptr;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    if (name) result = name;
    g_free(name);
  }
  g_object_unref(chooser);
  return result;
}

}  // namespace

Result<std::string> GtkPlatform::host_operation(const std::string& op, const std::string& args_json) {
  json a = json::parse(args_json, nullptr, /*allow_exceptions=*/false);
  // An operation without arguments still needs an empty object; with exceptions off, broken text
  // comes back as a discarded value.
  if (a.is_discarded() || !a.is_object()) return AppError::internal("invalid JSON arguments");
  if (op == "app_version") return json(QB_VERSION).dump();
  if (op == "open_url") {
    QB_TRY(open_external_link(a.value("url", std::string())));
    return std::string("null");
  }
  if (op == "update_check") return std::string("null");  // no newer version is ever offered by this build
  if (op == "update_install") return AppError::internal("No update is available.");
  if (op == "set_zoom") {
    double factor = a.value("factor", 1.0);
    if (gtk_ready_ && view_.load()) {
      WebKitWebView* view = view_.load();
      // Locals can be captured by reference since run_on_main waits for the lambda.
      run_on_main([&] { webkit_web_view_set_zoom_level(view, factor); });
    }
    return std::string("null");
  }
  if (op == "dialog_open" || op == "dialog_save") {
    if (!gtk_ready_) return std::string("null");
    json result;
    run_on_main([&] { result = op == "dialog_open" ? run_open_dialog(a) : run_save_dialog(a); });
    return result.dump();
  }
  return AppError::internal("unknown host operation `" + op + "`");
}

}  // namespace qb
