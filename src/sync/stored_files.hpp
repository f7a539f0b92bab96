// Stored files ("VDB1" | nonce(12) | AES-256-GCM ciphertext | tag(16) under
// the vault's file key, the format of the file store) read for sending and
// written on receipt, at the exact `rel` path a row names, in `blobs/` or
// `aux/`. The file store itself only hands out new random names under
// `blobs/`, hence this small reader and writer over the same format.
// Stateless; the caller owns the key copy. Symbolic links are never followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb::sync {

// The plaintext of the stored file at `rel`. Failures: "bad blob path",
// "blob read: <error>", "not a Quillbrook blob", "blob decryption failed
// (wrong key or tampered)".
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
