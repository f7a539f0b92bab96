// The desktop window under a (virtual) display: it starts, shows the
// interface, and keeps the interface's local storage from one start to the
// next. A screenshot is left in the build folder for people to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_app.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the window once with a script; returns what it printed.
std::string run_window(const fs::path& home, const std::string& script, const fs::path& screenshot = {}) {
  std::string cmd = "env HOME=" + quote(home) + " XDG_CONFIG_HOME=" + quote(home / "config") +
                    " XDG_DATA_HOME=" + quote(home / "data") + " XDG_CACHE_HOME=" + quote(home / "cache") + " ";
  // Without a display of our own, borrow a virtual one for this run.
  if (!std::getenv("DISPLAY")) cmd += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
  cmd += "timeout 60 " + quote(QB_TEST_BIN) + " --self-test-js " + quote(script);
  if (!screenshot.empty()) cmd += " --self-test-screenshot " + quote(screenshot);
  cmd += " 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(DesktopWindow, StartsShowsTheInterfaceAndKeepsLocalStorage) {
  test::TempDir home;
  fs::path shots = fs::path(QB_TEST_BIN).parent_path() / "test-artifacts";
  fs::create_directories(shots);
  fs::path shot = shots / "window.png";
  fs::remove(shot);

  std::string first = run_window(
      home.path(),
      "localStorage.setItem('corvane.test', 'kept'); "
      "return document.querySelector('[data-testid^=phase-]')?.getAttribute('data-testid') + ' ' + document.title + "
      "' styled:' + (document.styleSheets.length > 0 && document.styleSheets[0].cssRules.length > 0)",
      shot);
  EXPECT_EQ(first, "phase-setup Quillbrook styled:true");
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 1000u);

  EXPECT_EQ(run_window(home.path(), "return localStorage.getItem('corvane.test')"), "kept");
}

TEST(DesktopWindow, BridgeAnswersThroughTheScheme) {
  test::TempDir home;
  std::string stored = run_window(
      home.path(),
      "var x = new XMLHttpRequest(); x.open('POST', '/api/app_status', false); x.send('{}'); return x.status + ' ' + x.responseText");
  EXPECT_EQ(stored, R"(200 {"initialized":false,"unlocked":false,"dataDir":null})");
}

// The scheme refuses what the loopback server refuses: nesting too deep to
// walk, and a body larger than any call may be; the bridge answers after.
TEST(DesktopWindow, SchemeRefusesDeepAndOversizedBodies) {
  test::TempDir home;
  std::string answers = run_window(
      home.path(),
      "const call = async (body) => { const r = await fetch('/api/app_status', {method: 'POST', body}); "
      "  return r.status + ' ' + (r.status === 413 ? '' : await r.text()); }; "
      "const deep = await call('['.repeat(200000) + ']'.repeat(200000)); "
      "const large = await call('x'.repeat(128 * 1024 * 1024 + 1)); "
      "return [deep, large, await call('{}')].join(' | ')");
  EXPECT_EQ(answers,
            "400 invalid JSON arguments: nested deeper than 256 levels | 413  | "
            R"(200 {"initialized":false,"unlocked":false,"dataDir":null})");
}

}  // namespace
}  // namespace qb
