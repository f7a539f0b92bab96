#include "sync/blob_chunks.hpp"

#include <openssl/evp.h>

#include <array>

#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

constexpr std::array<std::int8_t, 256> decode_table() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kDecode = decode_table();

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = bytes.empty() ? 0 : EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                                 static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // OpenSSL's decoder refuses "=" in the middle, which this rule allows, so
  // the few lines of the rule are ours.
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int have = 0;
  for (char ch : text) {
    if (ch == '=') continue;
    std::int8_t v = kDecode[static_cast<unsigned char>(ch)];
    if (v < 0) return fail("bad base64");
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    if (++have == 4) {
      out.push_back(static_cast<std::uint8_t>(acc >> 16));
      out.push_back(static_cast<std::uint8_t>(acc >> 8));
      out.push_back(static_cast<std::uint8_t>(acc));
      acc = 0;
      have = 0;
    }
  }
  if (have == 3) {
    out.push_back(static_cast<std::uint8_t>(acc >> 10));
    out.push_back(static_cast<std::uint8_t>(acc >> 2));
  } else if (have == 2) {
    out.push_back(static_cast<std::uint8_t>(acc >> 4));
  }
  return out;
}

std::vector<BlobChunk> make_chunks(const std::string& rel, std::span<const std::uint8_t> plain) {
  const std::string text = base64_encode(plain);
  std::vector<BlobChunk> chunks;
  for (std::size_t at = 0; at < text.size(); at += kChunkChars)
    chunks.push_back({rel, text.substr(at, kChunkChars), false});
  if (chunks.empty()) chunks.push_back({rel, "", false});
  chunks.back().last = true;
  return chunks;
}

Result<std::filesystem::path> resolve_sync_path(const std::filesystem::path& data_dir, std::string_view rel) {
  std::string_view folder;
  for (std::string_view prefix : {"blobs/", "aux/"}) {
    if (rel.substr(0, prefix.size()) == prefix) {
      folder = prefix.substr(0, prefix.size() - 1);
      rel.remove_prefix(prefix.size());
      break;
    }
  }
  if (folder.empty() || rel.empty() || rel.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      rel.find("..") != std::string_view::npos)
    return fail("bad blob path");
  return data_dir / folder / rel;
}

}  // namespace qb::sync
