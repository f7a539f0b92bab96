// The PDF printer itself, in this process: a GTK main loop on a thread of its
// own (as in the window) and the printing thread waiting on it. The printed
// file is read back as text.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/gtk/pdf_printer.hpp"
#include "support/temp_dir.hpp"

namespace qb {
namespace {

namespace fs = std::filesystem;

// GTK for the whole test process, started once and left running.
bool gtk_loop_running() {
  static const bool ready = [] {
    std::mutex m;
    std::condition_variable cv;
    int state = 0;  // 0 waiting, 1 running, 2 no display
    std::thread([&] {
      const bool ok = gtk_init_check(nullptr, nullptr);
      {
        // Notified under the lock: the waiter's locals are gone once it returns.
        std::lock_guard lock(m);
        state = ok ? 1 : 2;
        cv.notify_all();
      }
      if (ok) gtk_main();
    }).detach();
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return state != 0; });
    return state == 1;
  }();
  return ready;
}

std::string pdf_text(const fs::path& pdf) {
  std::string out;
  FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(PdfPrinter, ANulInTheTextDoesNotCutThePage) {
  if (!gtk_loop_running()) GTEST_FAIL() << "needs a display (DISPLAY=:99 under Xvfb)";
  test::TempDir dir;
  const fs::path dest = dir.path() / "journal.pdf";
  std::string html = "<!doctype html><html><body><p>FIRSTMARK</p><p>before";
  html += '\0';
  html += "after MIDMARK</p><p>LASTMARK</p></body></html>";
  const auto failure = print_html_to_pdf(html, dest, PdfPageSetup{}, std::chrono::seconds(60));
  ASSERT_FALSE(failure.has_value()) << failure->reason;
  const std::string text = pdf_text(dest);
  for (const char* mark : {"FIRSTMARK", "before", "after MIDMARK", "LASTMARK"})
    EXPECT_NE(text.find(mark), std::string::npos) << mark << " missing from:\n" << text;
}

}  // namespace
}  // namespace qb
