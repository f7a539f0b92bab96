// Gives the main window the size, position and maximised state it had when
// it last closed, follows them while it is open, and writes them back when it
// closes (window.json in the configuration folder). GTK main thread only.
#pragma once

#include <gtk/gtk.h>

namespace qb {

// Before the window is first shown: applies the remembered placement (fitted
// to today's screens) and starts following the window's changes.
void remember_window_placement(GtkWindow* window);
// As the window closes: writes what was followed. A failed write only costs
// the next start its placement.
void save_window_placement(GtkWindow* window);

}  // namespace qb
