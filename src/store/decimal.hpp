// Strict reading of the unsigned decimal numbers we keep as text in app_meta
// (the schema version, the auto-lock minutes). Pure function, thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qb {

// Reads `text` as an unsigned 32-bit decimal number. One leading '+' is
// accepted; anything else that is not an ASCII digit (spaces, a minus sign,
// hex prefixes), empty text and values above 4294967295 give nullopt.
// Leading zeros are accepted ("007" is 7).
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace qb
