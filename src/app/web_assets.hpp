// The interface bundle built into the program, and the content security
// policy it is served with. Immutable; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qb {

struct WebAsset {
  std::string_view data;
  std::string_view mime;
};

// Looks up a request path ("/", "/index.html", "/assets/x.js"); "/" is index.html.
std::optional<WebAsset> find_web_asset(std::string_view path);

// The policy sent as a header with every page and repeated in index.html.
const std::string& content_security_policy();

}  // namespace qb
