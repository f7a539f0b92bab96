// Recognition of a page rendered in the test from known text.
#include <cairo.h>

#include "support/test_app.hpp"

namespace qb::test {
namespace {

std::vector<std::uint8_t> render_png(const std::vector<std::string>& lines) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1400, 120 + 90 * lines.size());
  cairo_t* cr = cairo_create(surface);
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

TEST(OcrPage, RecognisesRenderedLinesJoinedByLineFeeds) {
  TestApp app;  // no vault: recognition needs none
  Json text = app.ok("ocr_page", {{"image", render_png({"Hearing loss and tinnitus", "Service treatment record"})}});
  ASSERT_TRUE(text.is_string());
  EXPECT_EQ(text.get<std::string>(), "Hearing loss and tinnitus\nService treatment record");
}

TEST(OcrPage, RefusesEmptyAndUnreadableInput) {
  TestApp app;
  AppError empty = app.err("ocr_page", {{"image", Json::array()}});
  EXPECT_EQ(empty.kind, ErrorKind::Validation);
  EXPECT_EQ(empty.message, "No image bytes were received for OCR.");
  AppError junk = app.err("ocr_page", {{"image", {1, 2, 3, 4, 5, 6, 7, 8}}});
  EXPECT_EQ(junk.kind, ErrorKind::Internal);
  EXPECT_TRUE(junk.message.starts_with("OCR decode failed: ")) << junk.message;
}

}  // namespace
}  // namespace qb::test
