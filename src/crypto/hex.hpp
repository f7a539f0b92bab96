// Hex text of byte strings: salts in vault.meta.json, raw database keys,
// stored file names. Encoding always writes lower case; decoding accepts
// either case so a hand-edited file still reads. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

// Two lower-case hex digits per byte, high nibble first.
std::string to_hex(std::span<const std::uint8_t> bytes);

// Writes the 2 * bytes.size() hex digits of `bytes` to `out` (no terminator).
// For key material whose text must land in a buffer the caller zeroes, never
// in a std::string that could leave copies behind.
void to_hex_into(std::span<const std::uint8_t> bytes, char* out);

// The bytes of `text`. An odd length or a character outside 0-9, a-f, A-F
// gives AppError internal "Corrupt hex value.".
Result<std::vector<std::uint8_t>> from_hex(std::string_view text);

// from_hex() into a buffer that zeroes itself, for hex-encoded secrets. On
// failure nothing decoded is left in memory.
Result<SecureBytes> from_hex_secure(std::string_view text);

}  // namespace qb
