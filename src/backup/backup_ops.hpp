// Checking and restoring backup archives. verify never touches the vault;
// restore checks the whole archive before it changes anything on disk.
#pragma once

#include <filesystem>
#include <functional>

#include "app/app_error.hpp"
#include "app/dispatcher.hpp"
#include "app/json.hpp"

namespace qb {

// The BackupCheck object; only a file that cannot be opened is an error.
Result<Json> verify_backup(const std::filesystem::path& archive);

// Writes the archive's entries into a staging folder (no lock held), then
// locks the vault and switches to them (restore_switch.hpp): the current
// vault files go into "pre-restore-<time>", location.json names the folder.
// Returns the moved-aside folder, or null when there was nothing to move.
// Takes AppState::mutex itself.
Result<Json> restore_backup(Services& svc, const std::filesystem::path& archive);

// Test seam: called by create_backup once the archive is written, before it
// takes the state lock again. Empty in the product.
extern std::function<void()> g_backup_written;
// Test seam: called by create_backup with the state lock released, just
// before the archive is written. Empty in the product.
extern std::function<void()> g_backup_copy_starting;

}  // namespace qb
