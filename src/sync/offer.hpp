// The pairing offer the phone scans: compact JSON {"v":1,"host":…,"port":…,
// "pk_hex":…} in that key order, and its QR code drawn as a standalone SVG.
// Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "app/app_error.hpp"
#include "sync/noise_crypto.hpp"

namespace qb::sync {

std::string offer_json(const std::string& host, std::uint16_t port, const PublicKey& public_key);

// Black modules on white with a four-module quiet zone, each module the
// smallest whole number of pixels that makes the picture at least 220 pixels
// square. Failure: "QR: <error>".
Result<std::string> qr_svg(const std::string& text);

}  // namespace qb::sync
