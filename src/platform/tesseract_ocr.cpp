// Tesseract with Leptonica decoding the image in memory. One TessBaseAPI is
// kept for the life of the process: loading the language data takes far
// longer than recognising a page.
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>
#include <mutex>

#include "platform/ocr_engine.hpp"
#include "platform/platform.hpp"
#include "platform/texts.hpp"

namespace qb {

namespace {

AppError step_failed(const char* step, const std::string& reason) {
  return AppError::internal(std::string("OCR ") + step + " failed: " + reason);
}

struct PixFree {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
struct TextFree {
  void operator()(char* p) const { delete[] p; }
};

class TesseractEngine final : public OcrEngine {
 public:
  Result<std::string> recognize(std::span<const std::uint8_t> image) override {
    std::lock_guard lock(mutex_);  // TessBaseAPI is not safe for concurrent use
    QB_TRY(ensure_ready());
    // Leptonica reports through stderr only; its message would say no more
    // than ours, so it is kept quiet.
    setMsgSeverity(L_SEVERITY_NONE);
    std::unique_ptr<Pix, PixFree> pix(pixReadMem(image.data(), image.size()));
    if (!pix) return step_failed("decode", "the data is not an image format this computer can read");
    api_->SetImage(pix.get());
    if (api_->Recognize(nullptr) != 0) {
      api_->Clear();
      return step_failed("recognize", "the engine could not read the page");
    }
    auto text = collect_lines();
    api_->Clear();
    return text;
  }

 private:
  Status ensure_ready() {
    if (api_) return {};
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // Silence the engine's own progress and warning lines on stderr.
    if (api->Init(nullptr, "eng") != 0) return AppError::internal(texts::kNoOcrLanguage);
    api->SetVariable("debug_file", "/dev/null");
    api_ = std::move(api);
    return {};
  }

  Result<std::string> collect_lines() {
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    std::string out;
    if (!it) return out;  // nothing recognised
    do {
      std::unique_ptr<char[], TextFree> line(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
      if (!line) continue;
      std::string text(line.get());
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
      if (text.empty()) continue;
      if (!out.empty()) out.push_back('\n');
      out += text;
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return out;
  }

  std::mutex mutex_;
  std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace

OcrEngine& system_ocr_engine() {
  static TesseractEngine engine;
  return engine;
}

OcrEngine& Platform::ocr_engine() { return system_ocr_engine(); }

}  // namespace qb
