/*
 * Turns file bytes into base64 chunk messages, decodes such text again, and maps a relative path
 * to a place under the data directory. Encoding goes through OpenSSL, while decoding looks
 * characters up in a table and carries up to three of them from one piece to the next. Pieces must
 * therefore be fed in order, with one finish after the last.
 */
#include "sync/blob_chunks.hpp"

#include <openssl/evp.h>

#include <array>

#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

// Bytes outside the alphabet map to -1, and so does "=", which the decoder must test for before
// the lookup.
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
  std::string out;
  base64_encode_append(bytes, out);
  return out;
}

void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& out) {
  const std::size_t at = out.size();
  // Every started group of three bytes takes four characters, and EVP_EncodeBlock adds a NUL: 4
  // bytes need 4 * 2 + 1 = 9. The last resize cuts the NUL off.
  out.resize(at + 4 * ((bytes.size() + 2) / 3) + 1);
  int n = bytes.empty() ? 0 : EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), bytes.data(),
                                                 static_cast<int>(bytes.size()));
  out.resize(at + static_cast<std::size_t>(n));
}

// OpenSSL's decoder refuses "=" in the middle, which this rule allows, so
// the few lines of the rule are ours.
Result<std::size_t> Base64Stream::feed(std::string_view piece, std::uint8_t* out) {
  std::uint8_t* const start = out;
  std::uint32_t acc = acc_;
  int have = have_;
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* end = p + piece.size();
  // Whole groups of four alphabet characters, the common case, go straight through.
  while (have == 0 && end - p >= 4) {
    const std::int8_t a = kDecode[p[0]], b = kDecode[p[1]], c = kDecode[p[2]], d = kDecode[p[3]];
    // A single -1 makes the combined value negative, so one test covers four characters; the loop
    // below then skips the "=" or reports the bad one.
    if ((a | b | c | d) < 0) break;
    const std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
    out[0] = static_cast<std::uint8_t>(v >> 16);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v);
    out += 3;
    p += 4;
  }
  // Also takes the whole piece when characters were carried in, since the fast loop needs an empty
  // group.
  for (; p < end; ++p) {
    if (*p == '=') continue;
    const std::int8_t v = kDecode[*p];
    if (v < 0) return fail("bad base64");
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    if (++have == 4) {
      out[0] = static_cast<std::uint8_t>(acc >> 16);
      out[1] = static_cast<std::uint8_t>(acc >> 8);
      out[2] = static_cast<std::uint8_t>(acc);
      out += 3;
      acc = 0;
      have = 0;
    }
  }
  acc_ = acc;
  have_ = have;
  return static_cast<std::size_t>(out - start);
}

std::size_t Base64Stream::finish(std::uint8_t* out) {
  std::size_t n = 0;
  // Three characters hold 18 bits, of which the low 2 are spare; two hold 12, with 4 spare. "TQ"
  // gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, the letter M.
  if (have_ == 3) {
    out[n++] = static_cast<std::uint8_t>(acc_ >> 10);
    out[n++] = static_cast<std::uint8_t>(acc_ >> 2);
  } else if (have_ == 2) {
    out[n++] = static_cast<std::uint8_t>(acc_ >> 4);
  }
  acc_ = 0;
  have_ = 0;
  return n;
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> out(Base64Stream::max_bytes(text.size()));
  Base64Stream stream;
  QB_ASSIGN(std::size_t n, stream.feed(text, out.data()));
  n += stream.finish(out.data() + n);
  out.resize(n);
  return out;
}

std::vector<BlobChunk> make_chunks(const std::string& rel, std::span<const std::uint8_t> plain) {
  const std::string text = base64_encode(plain);
  std::vector<BlobChunk> chunks;
  // The chunk length is a multiple of four, so each cut falls between base64 groups.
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
  // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
  // before it.
  if (folder.empty() || rel.empty() || rel.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      rel.find("..") != std::string_view::npos)
    return fail("bad blob path");
  return data_dir / folder / rel;
}

}  // namespace qb::sync
