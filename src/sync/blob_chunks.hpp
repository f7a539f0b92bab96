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

std::string base64_encode(std::span<const std::uint8_t> bytes);
// Skips every "=", wherever it stands; any other character outside the
// alphabet gives "bad base64". A final group of 3 characters gives 2 bytes,
// of 2 gives 1, a lone leftover character gives nothing.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// The chunks for one file; an empty file is one empty chunk marked last.
std::vector<BlobChunk> make_chunks(const std::string& rel, std::span<const std::uint8_t> plain);

// "blobs/<name>" or "aux/<name>", the name non-empty and free of "/", "\",
// ".." and NUL, resolved inside the data directory; else "bad blob path".
Result<std::filesystem::path> resolve_sync_path(const std::filesystem::path& data_dir, std::string_view rel);

}  // namespace qb::sync
