/*
 * Converts a window placement to and from JSON text, stores it in the configuration folder and
 * adapts it to the monitors present. Reading checks only types and ranges, so fit_to_screens still
 * has to run before a stored placement suits the current screens.
 */
#include "platform/window_placement.hpp"

#include <algorithm>
#include <system_error>

#include "app/file_io.hpp"
#include "app/json.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

// Larger than any screen, smaller than anything that overflows arithmetic.
constexpr int kLargestCoordinate = 1 << 20;

// Gives nullopt for a missing key, a fraction such as 800.0 or a value beyond the limit. The range
// is checked before narrowing to int could change the value.
std::optional<int> whole_number(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<long long>();
  if (v < -kLargestCoordinate || v > kLargestCoordinate) return std::nullopt;
  return static_cast<int>(v);
}

// How much of the window's top strip must be on a screen to count as reachable.
constexpr int kGrabStrip = 40;

bool strip_on_screen(int x, int y, int width, const ScreenArea& s) {
  // With a screen spanning 0 to 1920 and a window 1100 wide, x = 1880 leaves 40 pixels and passes;
  // 1881 leaves 39 and fails.
  const int left = std::max(x, s.x), right = std::min(x + width, s.x + s.width);
  return right - left >= std::min(kGrabStrip, width) && y >= s.y && y + kGrabStrip <= s.y + s.height;
}

}  // namespace

std::string placement_to_json(const WindowPlacement& p) {
  Json j = Json::object();
  j["width"] = p.width;
  j["height"] = p.height;
  if (p.x && p.y) {
    j["x"] = *p.x;
    j["y"] = *p.y;
  }
  j["maximized"] = p.maximized;
  return j.dump(2) + "\n";
}

std::optional<WindowPlacement> placement_from_json(const std::string& text) {
  // With exceptions off, bad text gives a discarded value, which the object check rejects.
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto width = whole_number(j, "width"), height = whole_number(j, "height");
  auto maximized = j.find("maximized");
  if (!width || !height || *width <= 0 || *height <= 0 || maximized == j.end() || !maximized->is_boolean())
    return std::nullopt;
  WindowPlacement p;
  p.width = *width;
  p.height = *height;
  p.maximized = maximized->get<bool>();
  auto x = whole_number(j, "x"), y = whole_number(j, "y");
  if (x && y) {
    p.x = x;
    p.y = y;
  }
  return p;
}

std::optional<WindowPlacement> read_window_placement(const fs::path& config) {
  auto text = read_file_text(config / kWindowPlacementFile);
  if (!text.ok()) return std::nullopt;
  return placement_from_json(text.value());
}

Status write_window_placement(const fs::path& config, const WindowPlacement& p) {
  std::error_code ec;
  // The error_code form does not throw; a folder that can't be examined counts as absent, and the
  // call still reports success.
  if (!fs::is_directory(config, ec)) return {};
  return write_file_atomic(config / kWindowPlacementFile, placement_to_json(p));
}

WindowPlacement fit_to_screens(WindowPlacement p, const std::vector<ScreenArea>& screens) {
  int max_width = kLargestCoordinate, max_height = kLargestCoordinate;
  if (!screens.empty()) {
    max_width = max_height = 0;
    for (const auto& s : screens) {
      max_width = std::max(max_width, s.width);
      max_height = std::max(max_height, s.height);
    }
  }
  // The minimum is applied last and wins: on a single 640-wide screen, 1100 becomes 640, then 720.
  p.width = std::max(kWindowMinWidth, std::min(p.width, max_width));
  p.height = std::max(kWindowMinHeight, std::min(p.height, max_height));
  if (p.x && p.y) {
    // Tests the width already fitted above. With no screens any_of is false, so the position is
    // dropped.
    const bool reachable = std::any_of(screens.begin(), screens.end(),
                                       [&](const ScreenArea& s) { return strip_on_screen(*p.x, *p.y, p.width, s); });
    if (!reachable) p.x = p.y = std::nullopt;
  }
  return p;
}

}  // namespace qb
