// What two devices exchange and how received rows enter the vault:
// last-writer-wins per row by `updated_at` (compared as bytes), a deletion
// winning a tie. Received rows are staged in a private in-memory database
// built by the vault's own migration ladder, then merged into the vault in one
// transaction with the sync triggers off, so the peer's timestamps survive.
// Plain functions over the connections they are given; the caller holds the
// vault for the whole call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "store/db.hpp"
#include "sync/messages.hpp"

namespace qb::sync {

struct MergeResult {
  std::vector<std::string> files;  // stored paths named by merged document rows
  std::int64_t inserted = 0;
  std::int64_t updated = 0;
  std::int64_t deleted = 0;
};

// Every synced row's (sync_uid, updated_at) and every tombstone.
Result<Manifest> build_manifest(Db& vault);

// The peer's rows we lack or hold older, unless a tombstone at or after the
// peer's version says the row is gone here. Tables with nothing wanted are left out.
Result<Want> compute_want(Db& vault, const Manifest& peer);

// The peer's want list plus, for every wanted row, the condition it points to
// (appended to the conditions list, which is sent first).
Result<Want> send_set(Db& vault, const Want& peer_want);

// A fresh in-memory database with the vault's schema and the peer's tombstones.
Result<Db> open_staging(const std::vector<Tombstone>& peer_tombstones);

// Merges the staged rows and tombstones into the vault in one transaction.
// Any SQL failure rolls everything back: "database: <error>".
Result<MergeResult> merge_staging(Db& vault, Db& staging);

}  // namespace qb::sync
