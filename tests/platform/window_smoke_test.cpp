// The desktop window under a (virtual) display: it starts, shows the
// interface, and keeps the interface's local storage from one start to the
// next. A screenshot is left in the build folder for people to look at.
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/paths.hpp"
#include "platform/window_placement.hpp"
#include "support/test_app.hpp"
#include "test_paths.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The program under a temporary home, with a display (borrowed from
// xvfb-run when there is none).
std::string program_command(const fs::path& home, const std::string& args) {
  std::string cmd = "env HOME=" + quote(home) + " XDG_CONFIG_HOME=" + quote(home / "config") +
                    " XDG_DATA_HOME=" + quote(home / "data") + " XDG_CACHE_HOME=" + quote(home / "cache") + " ";
  if (!std::getenv("DISPLAY")) cmd += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
  return cmd + "timeout 60 " + quote(QB_TEST_BIN) + " " + args + " 2>/dev/null";
}

std::string read_all(FILE* p) {
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  return out;
}

std::string trimmed(std::string out) {
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Runs the window once with a script; returns what it printed.
std::string run_window(const fs::path& home, const std::string& script, const fs::path& screenshot = {},
                       const std::string& files = {}) {
  std::string args = "--self-test-js " + quote(script);
  if (!screenshot.empty()) args += " --self-test-screenshot " + quote(screenshot);
  if (!files.empty()) args += " " + files;
  FILE* p = popen(program_command(home, args).c_str(), "r");
  if (!p) return {};
  std::string out = read_all(p);
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
  return trimmed(out);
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
  // Closing the window remembers nothing before setup: no configuration folder appears.
  EXPECT_FALSE(fs::exists(home.path() / "config" / kAppId));
}

// The window opens with the size and position it had when it last closed,
// and writes them back as it closes.
TEST(DesktopWindow, OpensWhereItWasLeft) {
  test::TempDir home;
  const fs::path config = home.path() / "config" / kAppId;
  fs::create_directories(config);
  WindowPlacement left;
  left.width = 900;
  left.height = 640;
  left.x = 30;
  left.y = 40;
  ASSERT_TRUE(write_window_placement(config, left).ok());
  EXPECT_EQ(run_window(home.path(), "return window.innerWidth + 'x' + window.innerHeight"), "900x640");
  auto kept = read_window_placement(config);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 900);
  EXPECT_EQ(kept->height, 640);
  EXPECT_FALSE(kept->maximized);
  EXPECT_TRUE(kept->x && kept->y);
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

// Files handed to the program: given at start they wait for the page; a
// later start hands its files to the running window and ends at once, and
// the page hears of them. The page takes them as soon as it shows, so the
// tests watch what it does with a backup file: it offers to check or restore it.
constexpr const char* kWaitForBackupOffer =
    "const offered = async () => { for (let i = 0; i < 200; i++) { "
    "  const box = document.querySelector('[data-testid=\"restore-link-opened\"] .path-box'); "
    "  if (box) return box.textContent; await new Promise((r) => setTimeout(r, 100)); } "
    "  return 'nothing offered'; }; ";

TEST(DesktopWindow, FilesGivenAtStartWaitForThePage) {
  test::TempDir home;
  EXPECT_EQ(run_window(home.path(), std::string(kWaitForBackupOffer) + "return await offered()", {},
                       "/tmp/dd214.pdf 'file:///tmp/claim%20backup.quillbrook'"),
            "/tmp/claim backup.quillbrook");
}

TEST(DesktopWindow, ALaterStartHandsItsFilesToTheRunningWindow) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_FAIL() << "needs a session bus (run under dbus-run-session)";
  test::TempDir home;
  const std::string script = std::string(kWaitForBackupOffer) +
                             "const heard = []; const deliver = window.__quillbrookEvent; "
                             "window.__quillbrookEvent = (name, data) => { heard.push(name); deliver && deliver(name, data); }; "
                             "const path = await offered(); return heard.join(',') + ' ' + path";
  FILE* first = popen(program_command(home.path(), "--self-test-js " + quote(script)).c_str(), "r");
  ASSERT_NE(first, nullptr);
  // The running window has claimed its name once its page can take files.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const auto started = std::chrono::steady_clock::now();
  FILE* second = popen(program_command(home.path(), "/tmp/award-letter.quillbrook").c_str(), "r");
  ASSERT_NE(second, nullptr);
  read_all(second);
  EXPECT_EQ(pclose(second), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "the second start kept running";
  std::string out = trimmed(read_all(first));
  EXPECT_EQ(pclose(first), 0);
  EXPECT_EQ(out, "open://files /tmp/award-letter.quillbrook");
}

// A scanned-looking letter: a one-page PDF whose words are drawn glyphs.
void write_letter_pdf(const fs::path& path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 36);
  cairo_move_to(cr, 60, 120);
  cairo_show_text(cr, "RATING DECISION");
  cairo_move_to(cr, 60, 190);
  cairo_show_text(cr, "June 3, 2019");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The whole way in the real window: a PDF handed to the program opens the
// import dialog once the vault is unlocked, and its first page, drawn by
// pdf.js in this web view and read by the text recognition, suggests what
// it is.
TEST(DesktopWindow, AHandedOverPdfIsReadForItsSuggestion) {
  test::TempDir home;
  const fs::path letter = home.path() / "rating-decision.pdf";
  write_letter_pdf(letter);
  const std::string password = "correct horse battery staple 9";
  EXPECT_EQ(run_window(home.path(), "const r = await fetch('/api/setup', {method: 'POST', body: JSON.stringify({password: '" +
                                        password + "'})}); return r.status"),
            "200");
  const std::string unlock_and_wait =
      "const wait = async (find, ms) => { for (let t = 0; t < ms; t += 200) { const e = find(); if (e) return e; "
      "  await new Promise((r) => setTimeout(r, 200)); } return null; }; "
      "const field = await wait(() => document.querySelector('input[type=password]'), 10000); "
      "Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, '" + password + "'); "
      "field.dispatchEvent(new Event('input', {bubbles: true})); field.form.requestSubmit(); "
      "const line = await wait(() => document.querySelector('.import-suggestion p'), 45000); "
      "return line ? line.textContent : 'no suggestion; dialog: ' + (document.querySelector('[role=dialog]')?.textContent ?? 'none')";
  // The date is shown in the locale's medium form.
  const std::string line = run_window(home.path(), unlock_and_wait, {}, quote(letter));
  EXPECT_EQ(line.rfind("This looks like VA Decision Letters, dated ", 0), 0u) << line;
  EXPECT_NE(line.find("2019"), std::string::npos) << line;
  EXPECT_NE(line.find('3'), std::string::npos) << line;
}

}  // namespace
}  // namespace qb
