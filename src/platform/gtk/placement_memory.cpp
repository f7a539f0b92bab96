/*
 * Keeps one WindowPlacement record attached to the GTK window itself, shared by the signal
 * handlers and the final save. remember_window_placement must run first: it applies the stored
 * placement and attaches the record. The configure and state handlers then update it, and
 * save_window_placement refreshes it once more before writing it out.
 */
#include "platform/gtk/placement_memory.hpp"

#include <vector>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "app/paths.hpp"
#include "platform/window_placement.hpp"

namespace qb {

namespace {

constexpr const char* kKey = "qb-window-placement";

// Null until remember_window_placement has attached a record, so callers check before use.
WindowPlacement* followed(GtkWindow* window) {
  return static_cast<WindowPlacement*>(g_object_get_data(G_OBJECT(window), kKey));
}

// Wayland tells a window nothing about where it is.
bool position_known(GtkWidget* widget) {
#ifdef GDK_WINDOWING_WAYLAND
  return !GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(widget));
#else
  return true;
#endif
}

std::vector<ScreenArea> screen_areas(GtkWindow* window) {
  std::vector<ScreenArea> areas;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // Without a display the count is 0 and the list comes back empty.
  for (int i = 0, n = display ? gdk_display_get_n_monitors(display) : 0; i < n; ++i) {
    GdkRectangle r{};
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &r);
    areas.push_back({r.x, r.y, r.width, r.height});
  }
  return areas;
}

// Size and position are taken only while the window is in its normal state:
// a maximised window's size is the screen's, not the one to return to.
void take_normal_geometry(GtkWindow* window, WindowPlacement& p) {
  if (p.maximized) return;
  gtk_window_get_size(window, &p.width, &p.height);
  if (position_known(GTK_WIDGET(window))) {
    // The stored x and y can be unset, so GTK fills plain ints first; on Wayland both keep
    // whatever they held.
    int x = 0, y = 0;
    gtk_window_get_position(window, &x, &y);
    p.x = x;
    p.y = y;
  }
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer) {
  if (WindowPlacement* p = followed(GTK_WINDOW(widget))) take_normal_geometry(GTK_WINDOW(widget), *p);
  // FALSE lets the event go on to GTK's own handling, which lays the window out at its new size.
  return FALSE;
}

gboolean on_state(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
  if (WindowPlacement* p = followed(GTK_WINDOW(widget)))
    p->maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return FALSE;
}

}  // namespace

void remember_window_placement(GtkWindow* window) {
  auto config = config_dir();
  WindowPlacement start;
  if (config.ok()) {
    if (auto kept = read_window_placement(config.value())) start = fit_to_screens(*kept, screen_areas(window));
  }
  gtk_window_set_default_size(window, start.width, start.height);
  if (start.x && start.y) gtk_window_move(window, *start.x, *start.y);
  // The default size set above still matters here: it is what the window returns to when
  // unmaximised.
  if (start.maximized) gtk_window_maximize(window);
  // The window owns this copy and deletes it when destroyed.
  g_object_set_data_full(G_OBJECT(window), kKey, new WindowPlacement(start),
                         [](gpointer p) { delete static_cast<WindowPlacement*>(p); });
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_state), nullptr);
}

void save_window_placement(GtkWindow* window) {
  WindowPlacement* p = followed(window);
  auto config = config_dir();
  if (!p || !config.ok()) return;
  // As it is now, in case the window system sent no event for the last change.
  if (GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window)))
    p->maximized = (gdk_window_get_state(shown) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // Must come after the flag is refreshed: a window found maximised keeps its last normal size.
  take_normal_geometry(window, *p);
  (void)write_window_placement(config.value(), *p);
}

}  // namespace qb
