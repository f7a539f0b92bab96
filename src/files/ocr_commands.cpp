// `ocr_page`: recognition of one rendered page. Needs neither the vault nor
// the AppState lock, so other commands run while a page is being read.
#include "app/registrations.hpp"
#include "platform/ocr_engine.hpp"

namespace qb {

void register_ocr_commands(Dispatcher& d) {
  d.add("ocr_page", [](CommandContext& c) -> Reply {
    const auto image = c.args.bytes("image");
    if (image.empty()) return AppError::validation("No image bytes were received for OCR.");
    return to_reply(c.svc.platform.ocr_engine().recognize(image));
  });
}

}  // namespace qb
