// One sync exchange over an established channel, the desktop's side: swap
// manifests, swap want lists, take in the phone's rows (staged, merged, files
// written after the commit), then send the rows the phone wanted. Runs on the
// confirm command's thread, which holds the vault throughout.
#pragma once

#include <filesystem>

#include "crypto/secure_bytes.hpp"
#include "store/db.hpp"
#include "sync/channel.hpp"
#include "sync/merge.hpp"

namespace qb::sync {

// What the exchange needs of the unlocked vault.
struct VaultAccess {
  Db& db;
  const std::filesystem::path& data_dir;
  const SecureBytes& file_key;
};

// Sends each row of the send set with its file, then DoneSending.
Status send_rows(const VaultAccess& vault, const Want& peer_want, SyncChannel& ch);

// Receives rows and file chunks until DoneSending, merges them and writes the
// received files that the vault does not have yet.
Result<MergeResult> receive_and_merge(const VaultAccess& vault, const std::vector<Tombstone>& peer_tombstones,
                                      SyncChannel& ch);

// The whole exchange; returns the merge counts.
Result<MergeResult> run_exchange(const VaultAccess& vault, SyncChannel& ch);

}  // namespace qb::sync
