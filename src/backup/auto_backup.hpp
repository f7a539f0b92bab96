// The automatic backup taken when the vault locks or the window closes.
// Called with AppState::mutex held.
#pragma once

#include <chrono>

#include "app/dispatcher.hpp"

namespace qb {

// Does nothing unless the vault is unlocked and auto_backup_dir holds a
// non-blank folder. Never reports failure to the caller: outcomes go to the
// status file.
void run_automatic_backup_locked(Services& svc);

// Waits until every background copy has finished, at most `limit`. Called
// on the way out of the program (the window is gone by then, and a backup
// taken at close is worth a moment before the process ends) and before an
// erase deletes anything. True when all copies landed.
bool wait_for_backup_copies(std::chrono::milliseconds limit);
// How long those callers give a copy (a slow USB stick included).
inline constexpr std::chrono::minutes kBackupCopyWait{2};

}  // namespace qb
