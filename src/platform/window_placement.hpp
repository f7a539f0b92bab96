// The main window's size, position and maximised state, kept from one start
// to the next in window.json in the configuration folder. Plain data and
// files only (the GTK side is platform/gtk/placement_memory.hpp); safe from
// any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_error.hpp"

namespace qb {

inline constexpr const char* kWindowPlacementFile = "window.json";
inline constexpr int kWindowDefaultWidth = 1100;
inline constexpr int kWindowDefaultHeight = 780;
inline constexpr int kWindowMinWidth = 720;
inline constexpr int kWindowMinHeight = 560;

struct WindowPlacement {
  // The size and position the window has when it is not maximised, so that
  // un-maximising after a restart returns to it.
  int width = kWindowDefaultWidth;
  int height = kWindowDefaultHeight;
  // Absent where the display server does not tell windows where they are
  // (Wayland); the window manager then places the window.
  std::optional<int> x, y;
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// One monitor's work area, in the same logical pixels as the placement.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

std::string placement_to_json(const WindowPlacement& p);
// nullopt for anything that is not a placement this program wrote: the
// window then simply opens at its default size.
std::optional<WindowPlacement> placement_from_json(const std::string& text);

// What window.json holds; nullopt when it is missing or unreadable.
std::optional<WindowPlacement> read_window_placement(const std::filesystem::path& config);
// Writes window.json whole (temporary name, then rename). Does nothing when
// the configuration folder does not exist: it is created by setup, and an
// erased program must not bring it back on closing.
Status write_window_placement(const std::filesystem::path& config, const WindowPlacement& p);

// The placement made to fit the screens of this start: never below the
// minimum size nor larger than the largest screen; a position is kept only
// when the window's top strip (where its title bar is) lies on one of the
// screens, so a monitor unplugged since cannot swallow the window. With no
// screen known, only the minimum applies.
WindowPlacement fit_to_screens(WindowPlacement p, const std::vector<ScreenArea>& screens);

}  // namespace qb
