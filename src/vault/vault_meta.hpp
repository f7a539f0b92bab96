// vault.meta.json: the key-derivation parameters of a vault, kept beside
// vault.db in the vault directory (format described in
// docs/formats/vault-meta.md). Setup writes it; a password change rewrites it
// with a new salt; unlock reads it and derives with the stored costs, not the
// current defaults, so older vaults keep opening. Nothing in it is secret.
// Thread-safe as plain functions; callers serialise writers of one directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "vault/kdf.hpp"

namespace qb {

inline constexpr const char* kVaultMetaFile = "vault.meta.json";
inline constexpr const char* kKdfAlgo = "argon2id";

struct VaultMeta {
  std::uint64_t version = 1;
  std::string algo;
  std::uint32_t m_cost = 0;
  std::uint32_t t_cost = 0;
  std::uint32_t p_cost = 0;
  std::string salt_hex;
  std::string created_at;
  bool operator==(const VaultMeta&) const = default;
};

// The record setup writes: version 1, argon2id with the default costs, the
// hex of `salt`, and `created_at` (a UTC timestamp).
VaultMeta new_vault_meta(std::span<const std::uint8_t> salt, std::string created_at);

// The file's text: two-space indentation, members in the fixed order
// version, kdf {algo, mCost, tCost, pCost, saltHex}, createdAt; no final newline.
std::string vault_meta_json(const VaultMeta& meta);

// Writes dir/vault.meta.json whole: the text goes to a temporary file in the
// same directory, is flushed to disk, then renamed over the old file, so a
// crash leaves either the old or the new parameters, never a torn file.
// Failure: AppError io "File error: " + the system's text; the temporary file
// is removed and any existing vault.meta.json is untouched.
Status write_vault_meta(const std::filesystem::path& dir, const VaultMeta& meta);

// Reads dir/vault.meta.json. Unreadable: AppError io "File error: " + the
// system's text. Malformed JSON, a missing member or a member of the wrong
// type or range: AppError internal "Data format error: " + what was wrong.
// Every member is required; unknown extra members are ignored; `version` must
// be an unsigned integer but its value is not examined. `algo` and `saltHex`
// are returned as stored: check_kdf() judges them.
Result<VaultMeta> read_vault_meta(const std::filesystem::path& dir);

// The same for a parameter file of another name (the one a password change
// writes before it re-keys the database).
Status write_vault_meta_file(const std::filesystem::path& file, const VaultMeta& meta);
Result<VaultMeta> read_vault_meta_file(const std::filesystem::path& file);

// The costs to derive with, after checking that `algo` is exactly "argon2id"
// (else AppError crypto "Unsupported KDF: " + the stored value) and that
// `saltHex` decodes (else AppError internal "Corrupt hex value."). The costs
// themselves are judged by derive_key().
Result<KdfParams> check_kdf(const VaultMeta& meta);

// The decoded salt, whatever its length (derive_key() enforces the minimum).
// Malformed hex: AppError internal "Corrupt hex value.".
Result<std::vector<std::uint8_t>> meta_salt(const VaultMeta& meta);

}  // namespace qb
