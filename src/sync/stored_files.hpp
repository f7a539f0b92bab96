// Stored files ("VDB1" | nonce(12) | AES-256-GCM ciphertext | tag(16) under
// the vault's file key, the format of the file store) read for sending and
// written on receipt, at the exact `rel` path a row names, in `blobs/` or
// `aux/`. The file store itself only hands out new random names under
// `blobs/`, hence this small reader and writer over the same format. Both
// stream: a file of any size passes through a buffer of one chunk.
// The caller owns the key copy. Symbolic links are never followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/file_handle.hpp"
#include "crypto/secure_bytes.hpp"
#include "files/gcm_stream.hpp"

namespace qb::sync {

// A stored file's plaintext, piece by piece. The pieces are unauthenticated
// until finish() has checked the tag: hold back the last one until then.
class StoredFileReader {
 public:
  // Failures: "bad blob path", "blob read: <error>", "not a Quillbrook blob",
  // "blob decryption failed (wrong key or tampered)".
  static Result<StoredFileReader> open(const std::filesystem::path& data_dir, std::string_view rel,
                                       const SecureBytes& key);
  std::uint64_t plain_size() const { return plain_size_; }
  // The next bytes, up to out.size(); 0 once all are read.
  Result<std::size_t> read(std::span<std::uint8_t> out);
  // Reads and checks the tag once every byte was read.
  Status finish();

 private:
  FileHandle file_;
  std::unique_ptr<GcmStream> gcm_;
  std::uint64_t plain_size_ = 0;
  std::uint64_t left_ = 0;
};

// A new stored file written piece by piece. Failures: "encryption failed",
// "io: <error>".
class StoredFileWriter {
 public:
  // Creates `path` (which must not exist) and writes the header.
  static Result<StoredFileWriter> create(const std::filesystem::path& path, const SecureBytes& key);
  Status write(std::span<const std::uint8_t> plain);
  // Writes the tag and makes the file durable; the file is then complete.
  Status finish();

 private:
  FileHandle file_;
  std::unique_ptr<GcmStream> gcm_;
  std::vector<std::uint8_t> buf_;
};

// The plaintext of the stored file at `rel`, whole.
Result<std::vector<std::uint8_t>> read_stored_file(const std::filesystem::path& data_dir, std::string_view rel,
                                                   const SecureBytes& key);

// True when anything (a file, a link, a folder) already sits at `rel`.
Result<bool> stored_file_exists(const std::filesystem::path& data_dir, std::string_view rel);

// Encrypts `plain` to `rel`: written whole to "<target>.part" (extension
// replaced), then renamed over the target. Failures: "bad blob path",
// "encryption failed", "io: <error>".
Status write_stored_file(const std::filesystem::path& data_dir, std::string_view rel, const SecureBytes& key,
                         std::span<const std::uint8_t> plain);

}  // namespace qb::sync
