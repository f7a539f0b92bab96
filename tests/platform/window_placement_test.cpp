// The window's remembered placement: what window.json may hold, and how a
// remembered placement is fitted to the screens of a later start.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/window_placement.hpp"
#include "support/temp_dir.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;

// Builds a placement with a position. Tests that need one without a position fill in a
// WindowPlacement directly and leave x and y unset.
WindowPlacement at(int x, int y, int width, int height, bool maximized = false) {
  WindowPlacement p;
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.maximized = maximized;
  return p;
}

TEST(WindowPlacement, WrittenWholeAndReadBack) {
  test::TempDir dir;
  const fs::path config = dir.path() / "config";
  // No configuration folder yet (before setup, or after an erase): nothing is written.
  ASSERT_TRUE(write_window_placement(config, at(10, 20, 900, 700)).ok());
  EXPECT_FALSE(fs::exists(config));

  fs::create_directories(config);
  // A negative x is a valid position, as on a monitor to the left of the main one, and must
  // survive the round trip.
  ASSERT_TRUE(write_window_placement(config, at(-1200, 20, 900, 700, true)).ok());
  EXPECT_EQ(read_window_placement(config), at(-1200, 20, 900, 700, true));
  WindowPlacement unplaced;  // Wayland: no position
  unplaced.width = 1300;
  ASSERT_TRUE(write_window_placement(config, unplaced).ok());
  EXPECT_EQ(read_window_placement(config), unplaced);
  // Only window.json is left: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(config), fs::directory_iterator()), 1);
}

// The refused texts cover malformed JSON, a missing or mistyped field, and sizes that are zero,
// negative, fractional or too large for a 32-bit int.
TEST(WindowPlacement, AnythingButAPlacementIsIgnored) {
  const char* refused[] = {
      "",
      "{",
      "[]",
      R"({"width": 900, "height": 700})",
      R"({"width": 900, "height": 700, "maximized": "yes"})",
      R"({"width": 0, "height": 700, "maximized": false})",
      R"({"width": -5, "height": 700, "maximized": false})",
      R"({"width": 900.5, "height": 700, "maximized": false})",
      R"({"width": 99999999999, "height": 700, "maximized": false})",
  };
  for (const char* text : refused) EXPECT_EQ(placement_from_json(text), std::nullopt) << text;

  // Half a position is no position.
  auto half = placement_from_json(R"({"width": 900, "height": 700, "x": 5, "maximized": false})");
  // The size is still used when only x is given; just the position is dropped.
  ASSERT_TRUE(half);
  EXPECT_FALSE(half->x || half->y);

  test::TempDir dir;
  EXPECT_EQ(read_window_placement(dir.path()), std::nullopt);  // no file
  // The temporary stream closes at the end of this statement, so the cut-off text is on disk
  // before it is read.
  std::ofstream(dir.path() / kWindowPlacementFile) << "{\"width\":";
  EXPECT_EQ(read_window_placement(dir.path()), std::nullopt);
}

// Size and position are fitted separately: a size is raised to the minimum and cut to the screen,
// while a position that would leave the window hard to reach is dropped, not moved.
TEST(WindowPlacement, FittedToTheScreensOfThisStart) {
  const std::vector<ScreenArea> laptop = {{0, 0, 1366, 740}};
  // The second monitor starts at x 1920, so a window at x 2000 lies on it and is on no screen of
  // the laptop.
  const std::vector<ScreenArea> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
  WindowPlacement unplaced_min;
  unplaced_min.width = kWindowMinWidth;
  unplaced_min.height = kWindowMinHeight;
  WindowPlacement unplaced_big;
  unplaced_big.width = 1366;
  unplaced_big.height = 740;
  struct Case {
    const char* name;
    WindowPlacement kept;
    std::vector<ScreenArea> screens;
    WindowPlacement expected;
  };
  // In the sliver case a window at x 1900 shows only 20 of its 800 pixels on a screen 1920 wide,
  // so its position goes and its size stays. With no screens there is nothing to cap a height of
  // 9000, but the minimum width still applies. On the 640 by 480 screen the minimum size is kept
  // as it is.
  const Case cases[] = {
      {"kept as it was", at(100, 50, 1000, 700), two, at(100, 50, 1000, 700)},
      {"on the second monitor", at(2000, 10, 1000, 700, true), two, at(2000, 10, 1000, 700, true)},
      {"the second monitor is gone", at(2000, 10, 1000, 700), laptop, [] {
         WindowPlacement p;
         p.width = 1000;
         p.height = 700;
         return p;
       }()},
      {"larger than the screen now", at(0, 0, 1900, 1000), laptop, at(0, 0, 1366, 740)},
      {"below the minimum", at(10, 10, 300, 200), laptop, at(10, 10, kWindowMinWidth, kWindowMinHeight)},
      {"title bar above the screen", at(100, -300, 1000, 700), two, [] {
         WindowPlacement p;
         p.width = 1000;
         p.height = 700;
         return p;
       }()},
      {"only a sliver on the screen", at(1900, 100, 800, 600), {{0, 0, 1920, 1050}}, [] {
         WindowPlacement p;
         p.width = 800;
         p.height = 600;
         return p;
       }()},
      {"no screens known", at(5, 5, 300, 9000), {}, [] {
         WindowPlacement p;
         p.width = kWindowMinWidth;
         p.height = 9000;
         return p;
       }()},
      {"min size on a tiny screen", unplaced_min, {{0, 0, 640, 480}}, unplaced_min},
      {"no position stays none", unplaced_big, laptop, unplaced_big},
  };
  for (const auto& c : cases) EXPECT_EQ(fit_to_screens(c.kept, c.screens), c.expected) << c.name;
}

}  // namespace
}  // namespace qb
