// `ocr_page` through the platform's engine: the command with a fake engine,
// and the system engine on a page rendered in the test from known text.
#include <cairo.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>

#include "app/command_runner.hpp"
#include "platform/ocr_engine.hpp"
#include "support/test_app.hpp"

namespace qb::test {
namespace {

// The image grows by 90 pixels a line, and the baselines sit at 110 + 90 * i: two lines give a
// height of 300 with baselines at 110 and 200.
std::vector<std::uint8_t> render_png(const std::vector<std::string>& lines) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1400, 120 + 90 * lines.size());
  cairo_t* cr = cairo_create(surface);
  // A new surface starts out black, so it is painted white first; black text would not show
  // otherwise.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 48);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cairo_move_to(cr, 60, 110 + 90 * static_cast<double>(i));
    cairo_show_text(cr, lines[i].c_str());
  }
  std::vector<std::uint8_t> png;
  // Cairo may deliver the PNG in several pieces, so the callback appends. It has to convert to a
  // plain function pointer and can't capture, which is why the vector travels through the closure
  // argument.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return png;
}

// Keeps a copy of each image it is given and returns whatever answer the test has set, so both the
// input and the reply can be checked without real recognition.
class FakeOcr final : public OcrEngine {
 public:
  Result<std::string> recognize(std::span<const std::uint8_t> image) override {
    seen.emplace_back(image.begin(), image.end());
    return answer;
  }
  std::vector<std::vector<std::uint8_t>> seen;
  Result<std::string> answer = std::string("text");
};

TEST(OcrPage, HandsTheImageToThePlatformEngineAndPassesItsAnswerOn) {
  TestApp app;
  FakeOcr fake;
  app.platform.ocr_double = &fake;
  fake.answer = std::string("Line one\nLine two");
  EXPECT_EQ(app.ok("ocr_page", {{"image", {137, 80, 78, 71}}}), "Line one\nLine two");
  ASSERT_EQ(fake.seen.size(), 1u);
  EXPECT_EQ(fake.seen[0], (std::vector<std::uint8_t>{137, 80, 78, 71}));

  fake.answer = AppError::internal("OCR recognition failed: busy");
  AppError e = app.err("ocr_page", {{"image", {1}}});
  EXPECT_EQ(e.kind, ErrorKind::Internal);
  EXPECT_EQ(e.message, "OCR recognition failed: busy");

  // The fake is still set to an Internal error, so a Validation error shows that the empty image
  // was turned away before reaching it.
  EXPECT_EQ(app.err("ocr_page", {{"image", Json::array()}}).kind, ErrorKind::Validation);
  EXPECT_EQ(fake.seen.size(), 2u) << "no image: the engine is not asked";
}

TEST(OcrPage, RecognisesRenderedLinesJoinedByLineFeeds) {
  TestApp app;  // no vault: recognition needs none
  Json text = app.ok("ocr_page", {{"image", render_png({"Hearing loss and tinnitus", "Service treatment record"})}});
  ASSERT_TRUE(text.is_string());
  // An exact comparison, so a line feed after the last line would fail as well.
  EXPECT_EQ(text.get<std::string>(), "Hearing loss and tinnitus\nService treatment record");
}

TEST(OcrPage, RefusesEmptyAndUnreadableInput) {
  TestApp app;
  AppError empty = app.err("ocr_page", {{"image", Json::array()}});
  EXPECT_EQ(empty.kind, ErrorKind::Validation);
  EXPECT_EQ(empty.message, "No image bytes were received for OCR.");
  // Eight bytes get past the check for an empty image and fail only when decoded, so the kind is
  // Internal and not Validation.
  AppError junk = app.err("ocr_page", {{"image", {1, 2, 3, 4, 5, 6, 7, 8}}});
  EXPECT_EQ(junk.kind, ErrorKind::Internal);
  EXPECT_TRUE(junk.message.starts_with("OCR decode failed: ")) << junk.message;
}

// An engine that holds every page until released, counting how many it holds.
class HeldOcr final : public OcrEngine {
 public:
  Result<std::string> recognize(std::span<const std::uint8_t>) override {
    std::unique_lock lock(mutex);
    ++reading;
    // Records the peak, because the current count is back to zero by the time the test looks.
    most_at_once = std::max(most_at_once, reading);
    cv.notify_all();
    // Waiting gives up the mutex, so a second page could enter and be counted if the runner
    // allowed it.
    cv.wait(lock, [&] { return released; });
    --reading;
    return std::string("page");
  }
  void release() {
    std::lock_guard lock(mutex);
    // Stays true from here on, so the second page passes straight through.
    released = true;
    cv.notify_all();
  }
  bool wait_reading(int n) {
    std::unique_lock lock(mutex);
    // The time limit turns a page that never arrives into a failed check instead of a hang.
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return reading == n; });
  }
  std::mutex mutex;
  std::condition_variable cv;
  int reading = 0;
  int most_at_once = 0;
  bool released = false;
};

// Recognition takes seconds a page: the serial commands, clicking Import
// among them, must not queue behind it, and pages are read one at a time.
TEST(OcrPage, ReadsBesideSerialCommandsOnePageAtATime) {
  TestApp app;
  HeldOcr held;
  app.platform.ocr_double = &held;
  std::promise<Reply> first, second, status;  // outlive the runner's threads
  CommandRunner runner(app.dispatcher);
  runner.submit("ocr_page", R"({"image":[1]})", [&](Reply r) { first.set_value(std::move(r)); });
  runner.submit("ocr_page", R"({"image":[2]})", [&](Reply r) { second.set_value(std::move(r)); });
  // Makes sure a page is inside the engine before the status command is sent; otherwise that
  // command could finish first and prove nothing.
  ASSERT_TRUE(held.wait_reading(1));

  runner.submit("app_status", "", [&](Reply r) { status.set_value(std::move(r)); });
  auto answered = status.get_future();
  // The outcome is kept and checked only after the release, so that a slow answer doesn't leave a
  // page held in the engine.
  const bool beside = answered.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  held.release();
  EXPECT_TRUE(beside) << "app_status waited for a page being read";

  auto a = first.get_future().get();
  auto b = second.get_future().get();
  EXPECT_EQ(std::get<Json>(a), "page");
  EXPECT_EQ(std::get<Json>(b), "page");
  // Both pages have finished by now, so the peak covers the whole run.
  EXPECT_EQ(held.most_at_once, 1);
  if (beside) {
    EXPECT_TRUE(std::holds_alternative<Json>(answered.get()));
  }
}

}  // namespace
}  // namespace qb::test
