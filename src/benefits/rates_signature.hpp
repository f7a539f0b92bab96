// Ed25519 verification of rate packs against the maker's public key, which is
// a build setting (hex of the 32-byte key, empty when none is configured).
// Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/app_error.hpp"

namespace qb {

// The verification key linked into this binary, as hex; empty when the build
// has none (src/benefits/rates_key.cpp).
std::string_view rates_public_key_hex();

// What a build without a key answers to every pack.
inline constexpr std::string_view kNoRatesKeyText =
    "This copy of Quillbrook has no key for checking rate packs, so it keeps its built-in pay rates.";

// True when the key decodes, so a genuine pack can be accepted at all.
bool rates_key_usable(std::string_view public_key_hex = rates_public_key_hex());

// Checks `sig` over `message` exactly as given (no hashing, no normalising).
// No key, or a key that does not decode, is a crypto error; a signature that is not 64
// bytes or does not verify is a validation error.
Status verify_rates_signature(std::span<const std::uint8_t> message, std::span<const std::uint8_t> sig,
                              std::string_view public_key_hex = rates_public_key_hex());

}  // namespace qb
