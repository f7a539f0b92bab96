// The main window: a GTK window holding the WebKit view that shows the
// interface from quillbrook://app/. The scheme serves the built-in bundle and
// the command bridge (POST quillbrook://app/api/<command>). GTK main thread only.
#pragma once

#include <string>

#include "app/command_runner.hpp"
#include "app/events.hpp"
#include "platform/gtk/gtk_platform.hpp"

namespace qb {

// The name the desktop knows the program by: its menu entry
// (<id>.desktop), icon, metainfo and window class.
inline constexpr const char* kDesktopAppId = "app.quillbrook.Quillbrook";

struct WindowOptions {
  // Test hooks: run a script (the body of an async function) once the page
  // has loaded and print what it returns, and/or save a PNG of the page,
  // then close the window.
  std::string self_test_js;
  std::string self_test_screenshot;
};

// Brings the window to the front (a later start asked for it). No effect
// before the window exists. GTK main thread only.
void present_main_window();

// Builds the window and runs the GTK main loop until it closes. Returns 0.
int run_main_window(CommandRunner& runner, EventHub& events, GtkPlatform& platform, Services& svc,
                    const WindowOptions& options);

}  // namespace qb
