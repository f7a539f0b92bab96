/*
 * Runs the application window: a web view whose page is loaded from a private URI scheme and whose
 * requests come back into the process. on_scheme_request sorts them into host operations, run in
 * place on the GTK thread, commands, handed to the runner and answered later, and built-in assets.
 * Events travel the other way, as scripts that deliver_event runs in the page. The callbacks share
 * one static Window, and replies and events hop to the GTK thread before touching WebKit.
 * run_main_window connects the handlers, runs the main loop and undoes its registrations
 * afterwards.
 */
#include "platform/gtk/main_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "app/call_body.hpp"
#include "app/paths.hpp"
#include "app/shutdown.hpp"
#include "app/web_assets.hpp"
#include "platform/gtk/dropped_files.hpp"
#include "platform/gtk/placement_memory.hpp"
#include "platform/window_placement.hpp"

namespace qb {

namespace {

constexpr const char* kScheme = "quillbrook";
constexpr const char* kAppOrigin = "quillbrook://app/";

// The pointers are borrowed from run_main_window's caller, which must keep their objects alive
// until the main loop has ended.
struct Window {
  CommandRunner* runner;
  EventHub* events;
  GtkPlatform* platform;
  Services* svc;
  WindowOptions options;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool self_test_started = false;
  bool closed = false;  // the user (or a self-test) closed the window
};

// The reply's bytes handed to GLib without a copy: the GBytes keeps the
// WireReply's buffer alive until WebKit has read it.
GBytes* reply_bytes(const WireReply& w) {
  using Shared = std::shared_ptr<const std::vector<std::uint8_t>>;
  // A reply with only a text body has it copied once into a shared vector, so both kinds are
  // released the same way. The heap-held shared_ptr is the reference GLib drops through the free
  // function.
  auto* owner = new Shared(w.bytes ? w.bytes
                                   : std::make_shared<const std::vector<std::uint8_t>>(w.body.begin(), w.body.end()));
  return g_bytes_new_with_free_func((*owner)->data(), (*owner)->size(),
                                    [](gpointer p) { delete static_cast<Shared*>(p); }, owner);
}

// Must run on the GTK thread. The response keeps its own references to stream and bytes, so ours
// are dropped at the end; the headers object is handed over whole, which is why it is not released
// here.
void finish(WebKitURISchemeRequest* req, const WireReply& w) {
  GBytes* bytes = reply_bytes(w);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(resp, static_cast<guint>(w.status), nullptr);
  // WebKit wants the bare MIME type here; with parameters it ignores stylesheets.
  const std::string mime = w.content_type.substr(0, w.content_type.find(';'));
  webkit_uri_scheme_response_set_content_type(resp, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Custom headers replace the response's own, so the type goes in here too.
  soup_message_headers_append(headers, "Content-Type", w.content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", content_security_policy().c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(resp, headers);
  webkit_uri_scheme_request_finish_with_response(req, resp);
  g_object_unref(resp);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The request body, or nothing when it is larger than a call may be.
std::optional<std::string> read_body(WebKitURISchemeRequest* req) {
  std::string body;
  GInputStream* in = webkit_uri_scheme_request_get_http_body(req);
  if (!in) return body;
  char buf[65536];
  bool too_large = false;
  for (;;) {
    gssize n = g_input_stream_read(in, buf, sizeof buf, nullptr, nullptr);
    if (n <= 0) break;
    // Checked before appending, so body never grows past the limit, and a body of exactly the
    // limit is accepted.
    if (body.size() + static_cast<size_t>(n) > kMaxCallBodyBytes) {
      too_large = true;
      break;
    }
    body.append(buf, static_cast<size_t>(n));
  }
  g_object_unref(in);
  if (too_large) return std::nullopt;
  return body;
}

WireReply too_large_reply() { return {413, "text/plain; charset=utf-8", body_too_large_text()}; }

// Each request gets one finish: at once for errors, host operations and assets, or from the
// runner's callback for commands.
void on_scheme_request(WebKitURISchemeRequest* req, gpointer data) {
  auto* w = static_cast<Window*>(data);
  std::string path = webkit_uri_scheme_request_get_path(req);
  const char* host_part = webkit_uri_scheme_request_get_uri(req);
  // The path alone does not show the host, so the full URI is compared: another host under the
  // same scheme gets a 404.
  if (std::string(host_part).rfind(kAppOrigin, 0) != 0) {
    finish(req, {404, "text/plain", "Not found."});
    return;
  }
  // Tested before /api/, which would match these paths too. For /api/host/open_url, substr(10)
  // leaves open_url.
  if (path.rfind("/api/host/", 0) == 0) {
    // Host calls may open dialogs; they run here on the GTK thread.
    auto body = read_body(req);
    if (!body) return finish(req, too_large_reply());
    auto r = w->platform->host_operation(path.substr(10), *body);
    finish(req, r.ok() ? WireReply{200, "application/json", r.value()}
                       : WireReply{400, "text/plain; charset=utf-8", r.error().message});
    return;
  }
  if (path.rfind("/api/", 0) == 0) {
    auto body = read_body(req);
    if (!body) return finish(req, too_large_reply());
    // The answer may come after this handler has returned, so the request needs a reference of its
    // own; the callback drops it after finish.
    g_object_ref(req);
    w->runner->submit(path.substr(5), std::move(*body), [req](Reply reply) {
      auto* wire = new WireReply(to_wire(std::move(reply)));
      struct Done {
        WebKitURISchemeRequest* req;
        WireReply* wire;
      };
      // The reply may arrive on another thread, while WebKit objects belong to the GTK thread.
      // Done carries request and reply there and is freed with them once the answer is given.
      g_main_context_invoke(
          nullptr,
          [](gpointer p) -> gboolean {
            auto* d = static_cast<Done*>(p);
            finish(d->req, *d->wire);
            g_object_unref(d->req);
            delete d->wire;
            delete d;
            return G_SOURCE_REMOVE;
          },
          new Done{req, wire});
    });
    return;
  }
  auto asset = find_web_asset(path);
  if (!asset) {
    finish(req, {404, "text/plain", "Not found."});
    return;
  }
  finish(req, {200, std::string(asset->mime), std::string(asset->data)});
}

// The origin ends in a slash, so a host that merely begins with app does not match.
bool is_internal(const std::string& uri) {
  return uri.rfind(kAppOrigin, 0) == 0 || uri.rfind("blob:", 0) == 0 || uri == "about:blank" ||
         uri.rfind("data:", 0) == 0;
}

// FALSE leaves the decision to WebKit, as for responses; TRUE means it was settled here. A plain
// click on an internal page goes ahead, a web link is cancelled and opened outside, and an
// internal link that wants a new window is cancelled with nothing opened.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  guint mods = webkit_navigation_action_get_modifiers(action);
  // Ctrl or Shift on a link asks for a new tab or window, which this single-view window does not
  // offer.
  bool link_with_modifier = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                            (mods & (GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_internal(uri) && !link_with_modifier) return FALSE;
  // The window never leaves the interface: everything else opens outside.
  webkit_policy_decision_ignore(decision);
  if (!is_internal(uri)) (void)open_external_link(uri);
  return TRUE;
}

// Name and payload go in as dumped JSON, so quotes and line breaks in them stay inside the
// literals. The && test skips the call while the page has not installed its receiver, and such an
// event is not kept for later.
void deliver_event(Window* w, const std::string& name, const Json& payload) {
  std::string script = "window.__quillbrookEvent && window.__quillbrookEvent(" + Json(name).dump() + ", " +
                       payload.dump() + ");";
  struct Ev {
    WebKitWebView* view;
    std::string script;
  };
  g_main_context_invoke(
      nullptr,
      [](gpointer p) -> gboolean {
        auto* e = static_cast<Ev*>(p);
        webkit_web_view_evaluate_javascript(e->view, e->script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
        delete e;
        return G_SOURCE_REMOVE;
      },
      new Ev{w->view, std::move(script)});
}

// Files dragged in from the desktop. WebKit would hand the page File objects
// without their paths, and the vault imports from a path, so a drop that
// carries a URI list from outside the window is taken here and its local
// paths are published as "drop://files". Drags that start inside the page
// (text, links) stay WebKit's. The page still sees dragenter/dragover/
// dragleave for its overlay: GTK sends drag-leave before drag-drop.
GdkAtom uri_list_target() { return gdk_atom_intern_static_string("text/uri-list"); }

// A source widget is known only for drags begun in this process. Atoms are interned, so comparing
// them as pointers is enough to find the URI list type.
bool is_outside_file_drag(GtkWidget* widget, GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_target()) return true;
  return false;
}

// First half of a drop: it marks the drag context and asks for the data, which arrives in
// on_drag_data_received. TRUE claims the drop, keeping WebKit's own handler from running.
gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!is_outside_file_drag(widget, context)) return FALSE;  // WebKit handles it
  g_object_set_data(G_OBJECT(context), "quillbrook-file-drop", GINT_TO_POINTER(1));
  gtk_drag_get_data(widget, context, uri_list_target(), time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                           guint time, gpointer user) {
  // Data without the mark was not requested by on_drag_drop and passes on to WebKit's handler.
  if (!g_object_get_data(G_OBJECT(context), "quillbrook-file-drop")) return;
  // Ours alone: WebKit's own handler would treat it as a drop into the page.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  auto* w = static_cast<Window*>(user);
  const guchar* raw = gtk_selection_data_get_data(data);
  const gint length = gtk_selection_data_get_length(data);
  std::vector<std::string> paths;
  if (raw && length > 0) paths = local_paths_from_uri_list(std::string(reinterpret_cast<const char*>(raw), length));
  // The source is told of success only if a local path was found. The FALSE tells it not to delete
  // its files, since the drop does not move them.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (!paths.empty()) w->events->publish("drop://files", Json{{"paths", paths}});
}

// Closes the window with or without a picture, so a failed snapshot cannot leave the self-test
// hanging.
void on_snapshot(GObject* source, GAsyncResult* res, gpointer data) {
  auto* w = static_cast<Window*>(data);
  GError* err = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), res, &err);
  if (surface) {
    cairo_surface_write_to_png(surface, w->options.self_test_screenshot.c_str());
    cairo_surface_destroy(surface);
  } else if (err) {
    std::cerr << "screenshot failed: " << err->message << "\n";
    g_error_free(err);
  }
  gtk_window_close(GTK_WINDOW(w->window));
}

void take_screenshot_or_close(Window* w) {
  if (!w->options.self_test_screenshot.empty()) {
    webkit_web_view_get_snapshot(w->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 on_snapshot, w);
  } else {
    // This close goes through on_delete, so a self-test ends with the same closing steps as a
    // user's close.
    gtk_window_close(GTK_WINDOW(w->window));
  }
}

// Prints the script's value or its error, then moves on to the screenshot, so a picture shows the
// page as the script left it.
void on_script_done(GObject* source, GAsyncResult* res, gpointer data) {
  auto* w = static_cast<Window*>(data);
  GError* err = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &err);
  if (value) {
    char* text = jsc_value_to_string(value);
    std::cout << text << std::endl;
    g_free(text);
    g_object_unref(value);
  } else {
    std::cout << "script error: " << (err ? err->message : "unknown") << std::endl;
    if (err) g_error_free(err);
  }
  take_screenshot_or_close(w);
}

// The page starts asynchronous work after load; give it a moment to settle.
// The script is the body of an async function: what it returns (awaited, so
// a test can wait for a print or a command) is printed.
gboolean run_self_test(gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (!w->options.self_test_js.empty()) {
    webkit_web_view_call_async_javascript_function(w->view, w->options.self_test_js.c_str(), -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_script_done, w);
  } else {
    take_screenshot_or_close(w);
  }
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* w = static_cast<Window*>(data);
  bool testing = !w->options.self_test_js.empty() || !w->options.self_test_screenshot.empty();
  // self_test_started keeps a later load, such as a reload by the script, from starting a second
  // run.
  if (event == WEBKIT_LOAD_FINISHED && testing && !w->self_test_started) {
    w->self_test_started = true;
    g_timeout_add(1500, run_self_test, w);
  }
}

// The placement can be read only while the window exists, so it is saved here. FALSE lets GTK
// destroy the window, whose destroy signal ends the main loop; closed then tells run_main_window
// to leave the dead pointer alone.
gboolean on_delete(GtkWidget* window, GdkEvent*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->closed = true;
  save_window_placement(GTK_WINDOW(window));
  on_main_window_closing(*w->svc);
  return FALSE;
}

WebKitWebContext* make_context(Window* w) {
  auto cache = web_cache_dir();
  std::string base = cache.ok() ? cache.value().string() : std::string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", (base + "/data").c_str(), "base-cache-directory", (base + "/cache").c_str(), nullptr);
  WebKitWebContext* ctx = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_register_uri_scheme(ctx, kScheme, on_scheme_request, w, nullptr);
  WebKitSecurityManager* sec = webkit_web_context_get_security_manager(ctx);
  webkit_security_manager_register_uri_scheme_as_secure(sec, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, kScheme);
  return ctx;
}

Window* shown_window = nullptr;  // set while the main loop runs; GTK thread only

}  // namespace

void present_main_window() {
  // Does nothing before the main loop is about to start or after it has ended.
  if (shown_window && shown_window->window) gtk_window_present(GTK_WINDOW(shown_window->window));
}

int run_main_window(CommandRunner& runner, EventHub& events, GtkPlatform& platform, Services& svc,
                    const WindowOptions& options) {
  static Window w;  // lives for the whole main loop; callbacks point at it
  // Assigning a fresh value also resets the view, window and flags.
  w = Window{&runner, &events, &platform, &svc, options};

  WebKitWebContext* ctx = make_context(&w);
  w.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(w.view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  platform.set_web_view(w.view);

  w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w.window), "Quillbrook");
  gtk_window_set_icon_name(GTK_WINDOW(w.window), kDesktopAppId);
  GdkGeometry hints{};
  hints.min_width = kWindowMinWidth;
  hints.min_height = kWindowMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(w.window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  remember_window_placement(GTK_WINDOW(w.window));
  gtk_container_add(GTK_CONTAINER(w.window), GTK_WIDGET(w.view));

  g_signal_connect(w.view, "decide-policy", G_CALLBACK(on_decide_policy), &w);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), &w);
  g_signal_connect(w.view, "drag-drop", G_CALLBACK(on_drag_drop), &w);
  g_signal_connect(w.view, "drag-data-received", G_CALLBACK(on_drag_data_received), &w);
  g_signal_connect(w.window, "delete-event", G_CALLBACK(on_delete), &w);
  g_signal_connect(w.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  int sink = events.add_sink([](const std::string& name, const Json& payload) { deliver_event(&w, name, payload); });

  // Loaded only now, with handlers and event sink in place, so the first load's signals are not
  // missed.
  webkit_web_view_load_uri(w.view, kAppOrigin);
  gtk_widget_show_all(w.window);
  shown_window = &w;
  gtk_main();
  shown_window = nullptr;
  // Ended without a close (quit_app, a stop signal): the window still exists.
  if (!w.closed) save_window_placement(GTK_WINDOW(w.window));

  // With the loop over, the view must no longer be reached: the sink goes first, then the
  // platform's pointer, then our reference to the context.
  events.remove_sink(sink);
  platform.set_web_view(nullptr);
  g_object_unref(ctx);
  return 0;
}

}  // namespace qb
