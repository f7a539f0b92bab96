#include "store/decimal.hpp"

#include <charconv>
#include <system_error>

namespace qb {

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars refuses a sign on unsigned types itself, so "+-1" and "++1"
  // fail here without a special case; an empty remainder fails too.
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace qb
