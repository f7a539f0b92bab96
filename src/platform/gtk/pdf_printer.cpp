#include "platform/gtk/pdf_printer.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qb {

namespace {

// One print, shared by the waiting thread and the GTK callbacks; whichever
// lets go last frees it.
struct Job {
  std::string html;
  std::filesystem::path dest;
  PdfPageSetup page;

  std::mutex m;
  std::condition_variable cv;
  bool answered = false;
  bool abandoned = false;  // the caller stopped waiting
  std::optional<PrintFailure> result;

  // GTK main thread only.
  gpointer self = nullptr;  // the callbacks' reference; freed by release()
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitPrintOperation* op = nullptr;
  bool page_requested = false;
  bool listing = false;
  bool finished = false;
  std::string printer;
  std::string print_error;
};

using JobRef = std::shared_ptr<Job>;
JobRef& ref(gpointer data) { return *static_cast<JobRef*>(data); }

gboolean release(gpointer data) {
  JobRef& job = ref(data);
  // Nothing may call back into a job that is gone.
  if (job->view) g_signal_handlers_disconnect_by_data(job->view, data);
  if (job->op) g_signal_handlers_disconnect_by_data(job->op, data);
  if (job->window) gtk_widget_destroy(job->window);  // takes the view with it
  if (job->op) g_object_unref(job->op);
  if (job->context) g_object_unref(job->context);
  job->window = nullptr;
  job->view = nullptr;
  job->op = nullptr;
  job->context = nullptr;
  delete static_cast<JobRef*>(data);
  return G_SOURCE_REMOVE;
}

// Answers the waiting thread once, then tears the view down from an idle
// callback: never inside a signal of the objects being destroyed.
void finish(gpointer data, std::optional<PrintFailure> result) {
  JobRef& job = ref(data);
  if (job->finished) return;
  job->finished = true;
  {
    std::lock_guard lock(job->m);
    if (job->abandoned) {
      // Nobody will rename or delete what the printer wrote.
      std::error_code ec;
      std::filesystem::remove(job->dest, ec);
    }
    job->result = std::move(result);
    job->answered = true;
  }
  job->cv.notify_all();
  g_idle_add(release, data);
}

void fail(gpointer data, std::string reason) {
  finish(data, PrintFailure{PrintFailure::Stage::Print, std::move(reason)});
}

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  ref(data)->print_error = error && error->message ? error->message : "the printer reported a failure";
}

void on_print_finished(WebKitPrintOperation*, gpointer data) {
  JobRef& job = ref(data);
  if (!job->print_error.empty()) fail(data, job->print_error);
  else finish(data, std::nullopt);
}

void start_print(gpointer data) {
  JobRef& job = ref(data);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, job->printer.c_str());
  gchar* uri = g_filename_to_uri(job->dest.c_str(), nullptr, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  g_free(uri);

  const PdfPageSetup& p = job->page;
  GtkPaperSize* paper = gtk_paper_size_new_custom("qb-report", "Report", p.width_in, p.height_in, GTK_UNIT_INCH);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_top_margin(setup, p.top_in, GTK_UNIT_INCH);
  gtk_page_setup_set_bottom_margin(setup, p.bottom_in, GTK_UNIT_INCH);
  gtk_page_setup_set_left_margin(setup, p.left_in, GTK_UNIT_INCH);
  gtk_page_setup_set_right_margin(setup, p.right_in, GTK_UNIT_INCH);
  gtk_print_settings_set_paper_size(settings, paper);

  job->op = webkit_print_operation_new(job->view);
  webkit_print_operation_set_print_settings(job->op, settings);
  webkit_print_operation_set_page_setup(job->op, setup);
  g_signal_connect(job->op, "failed", G_CALLBACK(on_print_failed), data);
  g_signal_connect(job->op, "finished", G_CALLBACK(on_print_finished), data);
  g_object_unref(setup);
  g_object_unref(settings);
  gtk_paper_size_free(paper);
  webkit_print_operation_print(job->op);
}

// The file printer is the virtual printer that takes PDF; looking it up this
// way works whatever language its name is shown in.
gboolean on_printer(GtkPrinter* printer, gpointer data) {
  if (!gtk_printer_is_virtual(printer) || !gtk_printer_accepts_pdf(printer)) return FALSE;
  ref(data)->printer = gtk_printer_get_name(printer);
  return TRUE;
}

// `listing` is the listing's own reference; the print itself runs on the
// callbacks' reference, which stays valid until the job has finished.
void on_printers_listed(gpointer listing) {
  JobRef& job = ref(listing);
  if (job->finished) return;
  if (job->printer.empty()) fail(job->self, "no file printer is available");
  else start_print(job->self);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  JobRef& job = ref(data);
  if (event != WEBKIT_LOAD_FINISHED || job->finished || job->listing) return;
  job->listing = true;
  // The listing holds a reference of its own, released by its destroy notify.
  gtk_enumerate_printers(on_printer, new JobRef(job), [](gpointer d) {
    on_printers_listed(d);
    delete static_cast<JobRef*>(d);
  }, FALSE);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  fail(data, std::string("the print page could not be shown: ") + (error ? error->message : "unknown error"));
  return TRUE;
}

void on_web_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  fail(data, "the web view's process ended");
}

// The document is loaded once; anything it tries after that (a refresh, a
// link, a form, a new window) goes nowhere.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  JobRef& job = ref(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !job->page_requested) {
    job->page_requested = true;
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean start(gpointer data) {
  JobRef& job = ref(data);
  job->self = data;
  job->context = webkit_web_context_new_ephemeral();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // WebKit lays a printed page out 1.25 times as wide as its printable width
  // in points (a shrink allowance of its own), which prints 1 CSS pixel as
  // 0.8 pt instead of 0.75. Zooming the page by 0.75 / 0.8 gives CSS inches
  // and points their true size on paper, and a layout width equal to the
  // printable width, the width the interface measured its pages at. A user
  // style sheet is not subject to the page's security policy.
  WebKitUserStyleSheet* true_size = webkit_user_style_sheet_new(
      "@media print { html { zoom: 0.9375 !important; } }", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content, true_size);
  webkit_user_style_sheet_unref(true_size);
  job->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", job->context,
                                           "user-content-manager", content, nullptr));
  g_object_unref(content);
  WebKitSettings* s = webkit_web_view_get_settings(job->view);
  webkit_settings_set_enable_javascript(s, FALSE);
  webkit_settings_set_enable_javascript_markup(s, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  webkit_settings_set_enable_developer_extras(s, FALSE);
  webkit_settings_set_enable_html5_local_storage(s, FALSE);
  webkit_settings_set_enable_html5_database(s, FALSE);
  webkit_settings_set_enable_page_cache(s, FALSE);
  webkit_settings_set_enable_webgl(s, FALSE);
  webkit_settings_set_enable_media(s, FALSE);

  job->window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(job->window), static_cast<int>(job->page.width_in * 96),
                              static_cast<int>(job->page.height_in * 96));
  gtk_container_add(GTK_CONTAINER(job->window), GTK_WIDGET(job->view));
  gtk_widget_show_all(job->window);

  g_signal_connect(job->view, "decide-policy", G_CALLBACK(on_decide_policy), data);
  g_signal_connect(job->view, "load-changed", G_CALLBACK(on_load_changed), data);
  g_signal_connect(job->view, "load-failed", G_CALLBACK(on_load_failed), data);
  g_signal_connect(job->view, "web-process-terminated", G_CALLBACK(on_web_process_gone), data);
  // Loaded by its length, not as a C string: a NUL typed into an entry must
  // not end the document there and print only what came before it.
  GBytes* bytes = g_bytes_new(job->html.data(), job->html.size());
  webkit_web_view_load_bytes(job->view, bytes, "text/html", "UTF-8", "about:blank");
  g_bytes_unref(bytes);
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<PrintFailure> print_html_to_pdf(const std::string& html, const std::filesystem::path& dest,
                                              const PdfPageSetup& page, std::chrono::seconds timeout) {
  if (g_main_context_is_owner(g_main_context_default()))
    return PrintFailure{PrintFailure::Stage::Handoff, "printing was asked for on the window's own thread"};
  auto job = std::make_shared<Job>();
  job->html = html;
  job->dest = dest;
  job->page = page;
  // Always queued for the loop that owns the main context: an invoke from
  // here could run `start` on this thread when the loop is between owners.
  g_idle_add_full(G_PRIORITY_DEFAULT, start, new JobRef(job), nullptr);

  std::unique_lock lock(job->m);
  if (!job->cv.wait_for(lock, timeout, [&] { return job->answered; })) {
    job->abandoned = true;
    return PrintFailure{PrintFailure::Stage::NoAnswer, {}};
  }
  return job->result;
}

}  // namespace qb
