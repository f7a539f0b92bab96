/*
 * Serialises the pairing fields to JSON and, separately, draws a given string as a QR code. For
 * the drawing, libqrencode turns the string into a grid of modules, which is scaled to whole
 * pixels and written out as a single SVG path over a white square.
 */
#include "sync/offer.hpp"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "app/json.hpp"
#include "crypto/hex.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

constexpr int kQuietZone = 4;
constexpr int kMinPixels = 220;

struct QrFree {
  void operator()(QRcode* q) const { QRcode_free(q); }
};

}  // namespace

std::string offer_json(const std::string& host, std::uint16_t port, const PublicKey& public_key) {
  Json offer = {{"v", 1}, {"host", host}, {"port", port}, {"pk_hex", to_hex(public_key)}};
  return offer.dump();
}

Result<std::string> qr_svg(const std::string& text) {
  // Cleared first so that a value left by an earlier call is not reported as the reason for this
  // failure.
  errno = 0;
  // Version 0 lets the library choose the symbol size to suit the text, and the final 1 keeps
  // letter case.
  std::unique_ptr<QRcode, QrFree> qr(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (!qr) return fail("QR:", errno ? std::strerror(errno) : "encoding failed");
  const int modules = qr->width + 2 * kQuietZone;
  // Rounds up: a 21-module code plus its quiet zone is 29 modules, and (220 + 28) / 29 = 8 gives
  // 232 pixels, where a scale of 7 would give only 203.
  const int scale = (kMinPixels + modules - 1) / modules;
  const int size = modules * scale;
  std::string path;
  for (int y = 0; y < qr->width; ++y)
    for (int x = 0; x < qr->width; ++x)
      if (qr->data[y * qr->width + x] & 1)  // bit 0: the module is dark
        path += "M" + std::to_string((x + kQuietZone) * scale) + " " + std::to_string((y + kQuietZone) * scale) +
                "h" + std::to_string(scale) + "v" + std::to_string(scale) + "h-" + std::to_string(scale) + "z";
  const std::string dim = std::to_string(size);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + dim + "\" height=\"" + dim +
         "\" viewBox=\"0 0 " + dim + " " + dim + "\" shape-rendering=\"crispEdges\">"
         "<rect width=\"" + dim + "\" height=\"" + dim + "\" fill=\"#fff\"/>"
         "<path fill=\"#000\" d=\"" + path + "\"/></svg>\n";
}

}  // namespace qb::sync
