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

// PDF previews and page reading need pdf.js's module worker, which the
// window's security policy must let through (scripts from the app only).
// The page loads the built library the way the interface does and draws a
// one-page PDF holding a black square.
TEST(DesktopWindow, PdfPagesRenderWithTheWorkerUnderThePagePolicy) {
  test::TempDir home;
  std::string answer = run_window(
      home.path(),
      "const html = await (await fetch('/')).text(); "
      "const entry = html.match(/assets\\/index-[\\w-]+\\.js/)[0]; "
      "const code = await (await fetch('/' + entry)).text(); "
      "const lib = await import('/assets/' + code.match(/pdf-[\\w-]+\\.js/)[0]); "
      "lib.GlobalWorkerOptions.workerPort = new Worker('/assets/' + code.match(/pdf\\.worker\\.min-[\\w-]+\\.js/)[0], "
      "  {type: 'module'}); "
      "const content = '0 0 0 rg 20 20 60 60 re f'; "
      "const pdf = '%PDF-1.4\\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\\n' + "
      "  '2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\\n' + "
      "  '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Contents 4 0 R>>endobj\\n' + "
      "  '4 0 obj<</Length ' + content.length + '>>stream\\n' + content + '\\nendstream endobj\\n' + "
      "  'trailer<</Root 1 0 R>>\\n%%EOF'; "
      "const doc = await lib.getDocument({data: new TextEncoder().encode(pdf), isEvalSupported: false}).promise; "
      "const page = await doc.getPage(1); const viewport = page.getViewport({scale: 1}); "
      "const canvas = document.createElement('canvas'); canvas.width = 100; canvas.height = 100; "
      "const ctx = canvas.getContext('2d'); ctx.fillStyle = '#fff'; ctx.fillRect(0, 0, 100, 100); "
      "await page.render({canvas, canvasContext: ctx, viewport}).promise; "
      "const centre = ctx.getImageData(50, 50, 1, 1).data, corner = ctx.getImageData(5, 5, 1, 1).data; "
      "return 'pages ' + doc.numPages + ' centre ' + centre[0] + ' corner ' + corner[0]");
  EXPECT_EQ(answer, "pages 1 centre 0 corner 255");
}

}  // namespace
}  // namespace qb
