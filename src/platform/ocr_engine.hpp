// Optical character recognition of one encoded page image, behind the
// platform seam (Platform::ocr_engine) so the rest of the back end never sees
// the engine's headers and tests can put their own engine in its place.
// The system engine is created on first use and reused; recognition is
// serialised by the engine's own mutex, so any thread may call it and no
// other lock is involved.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/app_error.hpp"

namespace qb {

class OcrEngine {
 public:
  virtual ~OcrEngine() = default;
  // The recognised lines joined with line feeds (no trailing one); empty when
  // nothing was found. Failures are `internal`: the no-language text, or
  // "OCR <step> failed: <reason>".
  virtual Result<std::string> recognize(std::span<const std::uint8_t> image) = 0;
};

// The process-wide engine of this platform (Tesseract on Linux).
OcrEngine& system_ocr_engine();

}  // namespace qb
