// Files as they travel: the plaintext of a stored file as standard base64,
// cut into BlobChunk messages of at most 48000 characters; the lenient
// decoder used on receipt; and the rule for the `rel` paths a peer may name.
// Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "sync/messages.hpp"

namespace qb::sync {

inline constexpr std::size_t kChunkChars = 48000;
// The plaintext bytes behind one full chunk.
inline constexpr std::size_t kChunkBytes = kChunkChars / 4 * 3;

std::string base64_encode(std::span<const std::uint8_t> bytes);
// Appends the base64 text of `bytes` to `out`.
void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& out);

// Decodes base64 text that arrives in pieces cut anywhere, with the result of
// decoding the joined text: every "=" is skipped, wherever it stands; any
// other character outside the alphabet gives "bad base64". A final group of 3
// characters gives 2 bytes, of 2 gives 1, a lone leftover character nothing.
class Base64Stream {
 public:
  // Writes the whole groups of `piece` (with those carried over) to `out`,
  // which needs room for max_bytes(piece.size()); returns the count written.
  Result<std::size_t> feed(std::string_view piece, std::uint8_t* out);
  // The bytes of a final partial group (at most 2) to `out`; returns the count.
  std::size_t finish(std::uint8_t* out);
  static constexpr std::size_t max_bytes(std::size_t chars) { return chars / 4 * 3 + 3; }

 private:
  std::uint32_t acc_ = 0;
  int have_ = 0;
};

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// The chunks for one file; an empty file is one empty chunk marked last.
std::vector<BlobChunk> make_chunks(const std::string& rel, std::span<const std::uint8_t> plain);

// "blobs/<name>" or "aux/<name>", the name non-empty and free of "/", "\",
// ".." and NUL, resolved inside the data directory; else "bad blob path".
Result<std::filesystem::path> resolve_sync_path(const std::filesystem::path& data_dir, std::string_view rel);

}  // namespace qb::sync
