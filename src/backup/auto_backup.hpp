// The automatic backup taken when the vault locks or the window closes.
// Called with AppState::mutex held.
#pragma once

#include "app/dispatcher.hpp"

namespace qb {

// Does nothing unless the vault is unlocked and auto_backup_dir holds a
// non-blank folder. Never reports failure to the caller: outcomes go to the
// status file.
void run_automatic_backup_locked(Services& svc);

}  // namespace qb
