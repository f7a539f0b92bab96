// The encrypted file store: every document file lives in `<vault>/blobs` as
// one AES-256-GCM message ("VDB1" | nonce(12) | ciphertext | tag(16), no
// associated data) under the vault's file key. See docs/formats/vdb1.md.
//
// Everything here streams in fixed-size chunks, so memory stays small however
// large the file; the bytes produced are the same single message a one-shot
// encryption would give. None of these functions takes a lock: callers copy
// what they need out of AppState with files_context() first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

struct AppState;

// The vault folder and a copy of the file key, taken under AppState::mutex.
struct FilesContext {
  std::filesystem::path dir;
  SecureBytes file_key;
};

// Locks AppState::mutex only to copy the context. Fails with `locked`
// "The vault is locked." or `internal` "Data dir unknown.".
Result<FilesContext> files_context(AppState& state);
// The same for a caller that already holds AppState::mutex.
Result<FilesContext> files_context_locked(AppState& state);

// "blobs/<name>" → <dir>/blobs/<name>. Refuses roots, drive or share prefixes,
// "..", a leading ".", a first component other than `blobs`, and a resolved
// file that is a symbolic link (`crypto` "Invalid blob path.").
Result<std::filesystem::path> resolve_blob_path(const std::filesystem::path& dir, std::string_view stored);

// A new random stored path: "blobs/" + 32 lower-case hex digits + ".vdb".
Result<std::string> new_blob_name();

// Feeds plaintext to a sink chunk by chunk; the sink returns an error to stop.
using ChunkSink = std::function<Status(std::span<const std::uint8_t>)>;

// Writes a new stored file (creating `blobs`) from a file on disk. Returns
// the stored path and the plaintext size. Source read failures are `io`
// "Couldn't read file: …"; write failures "File error: …".
struct StoredBlob {
  std::string stored_path;
  std::uint64_t plain_size = 0;
};
Result<StoredBlob> store_file(const std::filesystem::path& dir, const SecureBytes& key,
                              const std::filesystem::path& source);
// The same from bytes already in memory (phone sync).
Result<StoredBlob> store_bytes(const std::filesystem::path& dir, const SecureBytes& key,
                               std::span<const std::uint8_t> plain);

// Decrypts a stored file into memory (`read_document_blob`).
Result<std::vector<std::uint8_t>> decrypt_blob(const std::filesystem::path& dir, std::string_view stored,
                                               const SecureBytes& key);

// Decrypts a stored file and writes the plaintext to `dest`: under a
// temporary name in dest's folder, renamed to `dest` only once the tag has
// verified; removed on any failure, so a tampered file leaves no plaintext.
// `write_error_prefix` is the message prefix for failures writing `dest`.
Status decrypt_blob_to_file(const std::filesystem::path& dir, std::string_view stored, const SecureBytes& key,
                            const std::filesystem::path& dest, std::string_view write_error_prefix);

// Streams the plaintext of a stored file to `sink`. The data handed out before
// the tag is checked is unauthenticated: only use it where the caller discards
// everything on failure.
Status decrypt_blob_stream(const std::filesystem::path& dir, std::string_view stored, const SecureBytes& key,
                           const ChunkSink& sink);

// Deletes a stored file; empty path and a missing file are not errors.
Status remove_blob(const std::filesystem::path& dir, std::string_view stored);

// Re-encrypts a stored file under `new_key` into "<file>.new" beside it.
// Returns {final path, ".new" path}; the stored file is not touched.
Result<std::pair<std::filesystem::path, std::filesystem::path>> reencrypt_blob(const std::filesystem::path& dir,
                                                                             std::string_view stored,
                                                                             const SecureBytes& old_key,
                                                                             const SecureBytes& new_key);

// The MIME type of a file name by its extension (ASCII case ignored).
std::string mime_type_for_name(std::string_view name);

}  // namespace qb
