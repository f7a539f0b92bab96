#include "app/text_util.hpp"

namespace qb {

namespace {
// Length of a white-space character at `s[i]`, or 0.
size_t space_at(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  auto starts = [&](std::string_view seq) { return s.substr(i, seq.size()) == seq; };
  if (starts("\xC2\x85") || starts("\xC2\xA0")) return 2;
  if (starts("\xE3\x80\x80") || starts("\xE1\x9A\x80") || starts("\xE2\x80\xA8") || starts("\xE2\x80\xA9") ||
      starts("\xE2\x80\xAF") || starts("\xE2\x81\x9F"))
    return 3;
  if (s.substr(i, 2) == "\xE2\x80" && i + 2 < s.size()) {
    unsigned char d = static_cast<unsigned char>(s[i + 2]);
    if (d >= 0x80 && d <= 0x8A) return 3;  // U+2000..U+200A
  }
  return 0;
}
}  // namespace

std::string trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t n = space_at(s, b);
    if (!n) break;
    b += n;
  }
  size_t e = s.size();
  while (e > b) {
    // Step back to the start of the last character and test it.
    size_t start = e - 1;
    while (start > b && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t n = space_at(s, start);
    if (n != e - start) break;
    e = start;
  }
  return std::string(s.substr(b, e - b));
}

// Length of the sequence a lead byte starts (1 to 4), or 0 for a byte that
// cannot start one.
static std::size_t utf8_length(std::uint8_t c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

static bool is_valid_utf8_bytes(std::span<const std::uint8_t> s) {
  for (std::size_t i = 0; i < s.size();) {
    std::uint8_t c = s[i];
    std::size_t n = utf8_length(c);
    if (n == 0 || s.size() - i < n) return false;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the second byte's range depends on the lead
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
    for (std::size_t k = 1; k < n; ++k) {
      std::uint8_t b = s[i + k];
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
    }
    i += n;
  }
  return true;
}

bool is_valid_utf8(std::span<const std::uint8_t> bytes) { return is_valid_utf8_bytes(bytes); }

bool is_valid_utf8(std::string_view text) {
  return is_valid_utf8_bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace qb
