// Writes a backup archive of a vault folder: vault.meta.json, vault.db, then
// every blobs/*.vdb in directory order, streamed file by file so memory stays
// small whatever the vault's size. The archive is written under a temporary
// name beside `dest` and renamed over it only once complete and flushed, so
// a crash or a full disk never leaves a truncated archive under the final
// name. Takes no lock: callers make sure the database is quiet (checkpointed
// under the AppState lock) before the copy starts.
#pragma once

#include <filesystem>

#include "app/app_error.hpp"

namespace qb {

// Failures are io "File error: …".
Status write_backup_archive(const std::filesystem::path& vault_dir, const std::filesystem::path& dest);

}  // namespace qb
