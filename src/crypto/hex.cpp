/*
 * Converts bytes to hex text and back. Each direction has a single loop that writes into a buffer
 * sized beforehand, and the functions around it differ in the kind of buffer that receives the
 * result.
 */
#include "crypto/hex.hpp"

namespace qb {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

AppError corrupt() { return AppError::internal("Corrupt hex value."); }

// Decodes into out[0 .. text.size()/2); false when the text is not hex.
bool decode_into(std::string_view text, std::uint8_t* out) {
  // Refusing odd lengths first keeps text[i + 1] in range in the loop.
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = nibble(text[i]);
    const int lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // For "3f", hi is 3 and lo is 15, giving 3 * 16 + 15 = 63.
    out[i / 2] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return true;
}

}  // namespace

void to_hex_into(std::span<const std::uint8_t> bytes, char* out) {
  for (std::uint8_t b : bytes) {
    *out++ = kDigits[b >> 4];
    *out++ = kDigits[b & 0x0f];
  }
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  std::string out(bytes.size() * 2, '\0');
  to_hex_into(bytes, out.data());
  return out;
}

// Empty text is valid and gives an empty vector, so callers needing a certain length must check it
// themselves.
Result<std::vector<std::uint8_t>> from_hex(std::string_view text) {
  std::vector<std::uint8_t> out(text.size() / 2);
  if (!decode_into(text, out.data())) return corrupt();
  return out;
}

Result<SecureBytes> from_hex_secure(std::string_view text) {
  SecureBytes out(text.size() / 2);
  if (!decode_into(text, out.data())) return corrupt();  // `out` zeroes itself
  return out;
}

}  // namespace qb
