// Removing stored files that no document row refers to: what an import or a
// phone sync killed between writing a file and committing its row leaves in
// `blobs`, and files whose deletion failed after their row was gone. They
// hold nobody's data any more, only space (a killed 1 GiB import leaves
// 1 GiB). Run at unlock, where nothing else can be writing to `blobs`.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

struct AppState;

// The stored file a path names, written the one way the store reads it
// ("blobs/a/b" for "blobs//a/./b"), without touching the disk; a path the
// store would refuse is its own text. Two rows name the same file exactly
// when their keys are equal.
std::string stored_file_key(std::string_view stored);

// Whether a document row names the same stored file as `stored`, leaving out
// the row whose sync_uid is `except_uid` (none left out when empty). Two rows
// may come to share a file (a phone naming a desktop file, older vaults): the
// file is only removed when no remaining row names it.
Result<bool> stored_file_in_use(Db& db, std::string_view stored, std::string_view except_uid = {});

// The store's own file names: 32 lower-case hex digits and ".vdb".
bool is_stored_file_name(std::string_view name);

// Removes the regular files of <dir>/blobs named like stored files that no
// row of `db` (the vault just opened from <dir>) refers to. Takes
// AppState::mutex and does nothing unless the state is still locked and the
// vault's files are unchanged since `generation` (AppState::vault_generation
// when the unlock began): then no import, sync, restore or password change
// can be at work in `blobs`, and `db` is the vault that is there.
// Nothing is removed when the rows cannot be read. Returns how many went.
Result<int> remove_orphan_stored_files(AppState& state, Db& db, const std::filesystem::path& dir,
                                       std::uint64_t generation);

}  // namespace qb
