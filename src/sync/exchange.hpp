// One sync exchange over an established channel, the desktop's side: swap
// manifests, swap want lists, take in the phone's rows (staged, merged, files
// written after the commit), then send the rows the phone wanted. Runs on the
// confirm command's thread. The vault is held only for the short steps that
// read or write it, never while waiting for the phone, so a stalled phone
// holds up no other command.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>

#include "crypto/secure_bytes.hpp"
#include "store/db.hpp"
#include "sync/channel.hpp"
#include "sync/merge.hpp"

namespace qb::sync {

// The vault taken for one step: its lock (empty when the caller keeps the
// vault to itself anyway, as tests do) and its connection.
struct VaultHold {
  std::unique_lock<std::mutex> lock;
  Db* db = nullptr;
};

// What the exchange needs of the unlocked vault. `hold` fails once the vault
// has been locked or replaced since the exchange began; the folder and the
// file key are the exchange's own copies, valid without the lock.
struct VaultAccess {
  std::function<Result<VaultHold>()> hold;
  std::filesystem::path data_dir;
  const SecureBytes& file_key;

  // For a connection that nobody else uses meanwhile.
  static VaultAccess exclusive(Db& db, std::filesystem::path data_dir, const SecureBytes& file_key);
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
