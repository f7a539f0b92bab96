// Keeping key material out of core files. While the vault is unlocked the
// process holds the file key and the database key; a crash must not write
// them to disk, and other processes of the same user must not read them
// through ptrace or /proc/<pid>/mem. Called once, first thing in main().
#pragma once

#include "app/app_error.hpp"

namespace qb {

// Sets the core-file limit to zero (soft and hard, so it cannot be raised
// again) and marks the process not dumpable. Fails with `internal` and the
// system's text if either call is refused.
Status disable_core_dumps();

}  // namespace qb
