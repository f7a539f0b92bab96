// Replacing the vault with a restored one so that a process killed at any
// moment leaves either the old vault or the whole restored one.
//
// The archive is first written into a staging folder inside the vault
// folder (same file system, so the switch is done by renames) and flushed to
// disk; the vault is not touched and stays usable meanwhile. The switch then
// writes a small record naming the folder the old files go to: from that
// moment the restore counts as done. The old files are moved aside, the
// staged ones moved in, location.json rewritten, the remembered sign-in
// forgotten, and the record removed. Every step can be repeated, so a switch
// interrupted anywhere is finished by recover_interrupted_restore() at the
// next start; staging that never got its record is simply removed.
//
// Not thread-safe: the switch runs with the vault locked and AppState::mutex
// held; staging runs on the command thread with no lock; recovery runs at
// start-up before any command.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/app_error.hpp"
#include "backup/archive_reader.hpp"

namespace qb {

inline constexpr const char* kRestoreStagingFolder = ".restore-staging";
inline constexpr const char* kRestoreSwitchRecord = ".restore-switch";

// Writes every entry into <dir>/.restore-staging, replacing a stale one, and
// flushes it. On failure the staging folder is removed again.
Status stage_restore(ArchiveReader& reader, const std::vector<ArchiveEntry>& entries, const std::filesystem::path& dir);

// Switches <dir> over to the staged vault (see above). Returns the folder the
// old vault files went to, or nullopt when there were none.
Result<std::optional<std::filesystem::path>> switch_to_staged(const std::filesystem::path& dir,
                                                              const std::filesystem::path& config);

// True when <dir> holds the record of a switch that has not finished.
bool restore_switch_pending(const std::filesystem::path& dir);

// Finishes a recorded switch in <dir>, or removes staging that was never
// recorded. Nothing to do is success.
Status finish_or_undo_restore(const std::filesystem::path& dir, const std::filesystem::path& config);

// The same for the vault folder location.json names (else the default one):
// called once at start-up, before any command runs.
Status recover_interrupted_restore();

// Test seam: called after each numbered step (1 staged, 2 switch recorded,
// 3 first old file moved aside, 4 all moved aside, 5 first staged item moved
// in, 6 all moved in, 7 location.json written, 8 record removed). Empty in
// the product.
extern std::function<void(int)> g_restore_step;

}  // namespace qb
