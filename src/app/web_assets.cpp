/*
 * Answers requests for the interface from files embedded in the program. find_web_asset reduces a
 * request path to a file name, looks it up and pairs the bytes with a type chosen by extension.
 */
#include "app/web_assets.hpp"

#include "app/embedded.hpp"

namespace qb {

namespace {
std::string_view mime_for(std::string_view name) {
  auto ends = [&](std::string_view ext) {
    // The length is compared first, since the subtraction would wrap for a name shorter than the
    // extension.
    return name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".ico")) return "image/x-icon";
  if (ends(".woff2")) return "font/woff2";
  if (ends(".woff")) return "font/woff";
  if (ends(".ttf")) return "font/ttf";
  if (ends(".wasm")) return "application/wasm";
  if (ends(".map")) return "application/json";
  if (ends(".bcmap")) return "application/octet-stream";
  return "application/octet-stream";
}
}  // namespace

std::optional<WebAsset> find_web_asset(std::string_view path) {
  // Cut before the slashes are stripped, so "/?v=2" becomes "/", then empty, and ends as
  // index.html.
  if (auto q = path.find_first_of("?#"); q != std::string_view::npos) path = path.substr(0, q);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  // Refuses two dots anywhere, so a name such as "a..b.js" is not found either.
  if (path.find("..") != std::string_view::npos) return std::nullopt;
  const EmbeddedFile* f = find_embedded(embedded_web_files(), path);
  if (!f) return std::nullopt;
  // The view points at the embedded bytes without copying them.
  return WebAsset{{reinterpret_cast<const char*>(f->data), f->size}, mime_for(path)};
}

const std::string& content_security_policy() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::string csp =
      "default-src 'self'; img-src 'self' asset: data: blob:; "
      "style-src 'self' 'unsafe-inline'; script-src 'self'; "
      "frame-src 'self' blob:; object-src blob:; media-src 'self' blob:; "
      "connect-src 'self' " QB_MAKER_ORIGIN;
  return csp;
}

}  // namespace qb
