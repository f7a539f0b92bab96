// Ed25519 verification of rate packs against the maker's public key, which is
// a build setting (hex of the 32-byte key). Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/app_error.hpp"

namespace qb {

// The compiled-in verification key, as hex.
std::string_view rates_public_key_hex();

// Checks `sig` over `message` exactly as given (no hashing, no normalising).
// A key that does not decode is a crypto error; a signature that is not 64
// bytes or does not verify is a validation error.
Status verify_rates_signature(std::span<const std::uint8_t> message, std::span<const std::uint8_t> sig,
                              std::string_view public_key_hex = rates_public_key_hex());

}  // namespace qb
