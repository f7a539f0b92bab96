// Small text helpers shared by commands.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qb {

// Removes leading and trailing white space (ASCII and the common Unicode
// spaces a pasted value may carry).
std::string trim(std::string_view s);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::span<const std::uint8_t> bytes);
bool is_valid_utf8(std::string_view text);

}  // namespace qb
