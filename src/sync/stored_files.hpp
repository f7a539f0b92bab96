// Stored files (the file store's VDB1 format, formats/vdb1.hpp) read for
// sending and written on receipt, at the exact `rel` path a row names, in
// `blobs/` or `aux/`. The file store itself only hands out new random names
// under `blobs/`, hence these paths and sync's own failure texts over the
// one reader and writer of the format. Both stream: a file of any size passes
// through a buffer of one chunk. The caller owns the key copy. Symbolic links
// are never followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"
#include "formats/vdb1.hpp"

namespace qb::sync {

// A stored file's plaintext, piece by piece. The pieces are unauthenticated
// until finish() has checked the tag: hold back the last one until then.
class StoredFileReader {
 public:
  // Failures: "bad blob path", "blob read: <error>", "not a Quillbrook blob",
  // "blob decryption failed (wrong key or tampered)".
  static Result<StoredFileReader> open(const std::filesystem::path& data_dir, std::string_view rel,
                                       const SecureBytes& key);
  std::uint64_t plain_size() const { return file_.plain_size(); }
  // The next bytes, up to out.size(); 0 once all are read.
  Result<std::size_t> read(std::span<std::uint8_t> out) { return file_.read(out); }
  // Reads and checks the tag once every byte was read.
  Status finish() { return file_.finish(); }

 private:
  explicit StoredFileReader(Vdb1Reader file) : file_(std::move(file)) {}
  Vdb1Reader file_;
};

// A new stored file written piece by piece; one given up on before finish()
// removes its file. Failures: "encryption failed", "io: <error>".
class StoredFileWriter {
 public:
  // Creates `path` (which must not exist) and writes the header.
  static Result<StoredFileWriter> create(const std::filesystem::path& path, const SecureBytes& key);
  Status write(std::span<const std::uint8_t> plain) { return file_.write(plain); }
  // Writes the tag and makes the file durable; the file is then complete.
  Status finish() { return file_.finish(); }

 private:
  explicit StoredFileWriter(Vdb1Writer file) : file_(std::move(file)) {}
  Vdb1Writer file_;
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
