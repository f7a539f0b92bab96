// Re-encryption of the whole file store for a password change.
#pragma once

#include <filesystem>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

// Writes every stored document file (blobs/*.vdb; regular files only, links
// skipped) re-encrypted under `next_key` as "<file>.new" beside it, leaving
// the stored files as they are. Stops at the first failure; the caller
// removes the ".new" files written so far.
Status reencrypt_stored_files(const std::filesystem::path& vault_dir, const SecureBytes& current_key,
                              const SecureBytes& next_key);

}  // namespace qb
