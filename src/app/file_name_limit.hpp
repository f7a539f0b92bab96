// Names that must fit the file system's limit on one name, cut to a byte
// budget without splitting a letter. Stateless; header-only.
#pragma once

#include <cstddef>
#include <string_view>

namespace qb {

// The longest file name (in bytes) the usual Linux file systems take.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The longest start of `text` of at most `max_bytes` bytes that does not end
// inside a UTF-8 sequence.
inline std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t cut = max_bytes;
  // Back off the continuation bytes (10xxxxxx) of a sequence cut in two.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace qb
