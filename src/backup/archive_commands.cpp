// create_backup, verify_backup and restore_backup. The archive is copied
// outside the AppState lock; only the checkpoint before it and the
// last_backup_at stamp after it take the lock.
#include "app/destination_check.hpp"
#include "app/registrations.hpp"
#include "app/time_text.hpp"
#include "backup/archive_writer.hpp"
#include "backup/backup_ops.hpp"
#include "store/meta.hpp"

namespace qb {

std::function<void()> g_backup_written;
std::function<void()> g_backup_copy_starting;

// SQLite's automatic checkpoint after a commit. While create_backup copies
// vault.db without the state lock, commits by other threads (a phone sync,
// the search index fill) must stay in the WAL: a checkpoint would write into
// the file mid-copy and leave an archive of mixed pages.
constexpr const char* kCheckpointsPaused = "PRAGMA wal_autocheckpoint = 0;";
constexpr const char* kCheckpointsOn = "PRAGMA wal_autocheckpoint = 1000;";

namespace {

Reply create_backup(CommandContext& c) {
  AppState& state = c.svc.state;
  if (Status s = state.connection->exec("PRAGMA wal_checkpoint(TRUNCATE);"); !s.ok()) return std::move(s).error();
  if (!state.vault_dir) return AppError::internal("Data dir unknown.");
  const std::filesystem::path dir = *state.vault_dir;
  const std::uint64_t generation = state.vault_generation;
  const std::filesystem::path dest = c.args.str("destPath");
  QB_TRY(check_destination(dir, dest));
  QB_TRY(state.connection->exec(kCheckpointsPaused));
  c.held->unlock();
  if (g_backup_copy_starting) g_backup_copy_starting();
  Status written = write_backup_archive(dir, dest);
  if (g_backup_written) g_backup_written();
  c.held->lock();
  // Locked meanwhile, or another vault (restored, erased, re-keyed) is open
  // now: the copy just written is not a backup of that one.
  const bool same_vault = state.unlocked() && state.vault_generation == generation;
  if (same_vault) (void)state.connection->exec(kCheckpointsOn);
  QB_TRY(written);
  if (!same_vault) return Json(nullptr);
  return to_reply(set_meta(*state.connection, "last_backup_at", utc_timestamp_now()));
}

}  // namespace

void register_archive_commands(Dispatcher& d) {
  d.services().hooks.safety_copy = write_backup_archive;
  d.add("create_backup", create_backup);
  d.add("verify_backup", [](CommandContext& c) { return to_reply(verify_backup(c.args.str("archivePath"))); });
  d.add("restore_backup",
        [](CommandContext& c) { return to_reply(restore_backup(c.svc, c.args.str("archivePath"))); });
}

}  // namespace qb
