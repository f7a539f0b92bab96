#include "backup/auto_backup.hpp"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <cstdio>
#include <thread>

#include "app/destination_check.hpp"
#include "app/file_handle.hpp"
#include "app/partial_files.hpp"
#include "app/text_util.hpp"
#include "app/time_text.hpp"
#include "backup/archive_writer.hpp"
#include "backup/auto_backup_status.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKeep = 5;

// Attempt numbers are per process run; names stay unique through the time.
std::atomic<unsigned> g_attempt{0};

// Copies still running, so shutdown can let them land. Never destroyed: a copy
// that outlives the wait at exit still counts itself out here.
struct RunningCopies {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;  // guarded by mutex
};
RunningCopies& copies() {
  static auto* running = new RunningCopies;
  return *running;
}

bool counts_for_retention(const std::string& name) {
  return (name.starts_with("quillbrook-auto-") || name.starts_with("corvane-auto-")) &&
         (name.ends_with(".quillbrook") || name.ends_with(".corvane"));
}

// What a killed backup leaves in a backup folder: the archive writer's
// partial file, or an automatic copy's "<final name>.tmp".
bool is_backup_leftover(std::string_view name) {
  return is_partial_name(name) || (name.starts_with("quillbrook-auto-") && name.ends_with(".quillbrook.tmp"));
}

void apply_retention(const fs::path& dest) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dest, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (counts_for_retention(name)) names.push_back(std::move(name));
  }
  if (ec) return;
  std::sort(names.begin(), names.end());
  for (std::size_t i = 0; i + kKeep < names.size(); ++i) fs::remove(dest / names[i], ec);
}

// The destination is often a USB stick pulled out as soon as the vault is
// locked: "ok" must mean the copy is on it, not in a write cache.
void flush_to_disk(const fs::path& file, std::error_code& ec) {
  FileHandle f = FileHandle::open(file, O_RDONLY | O_NOFOLLOW);
  if (!f.valid() || !f.sync()) ec.assign(errno, std::generic_category());
}

// The background half: runs on its own thread, shares nothing but paths.
void copy_to_destination(fs::path dest, std::string final_name, fs::path staging, fs::path vault_dir,
                         std::string at, std::shared_ptr<InFlightWrite> staging_in_use) {
  std::error_code ec;
  Status allowed = check_destination(vault_dir, dest);
  if (allowed.ok()) fs::create_directories(dest, ec);
  const fs::path tmp = dest / (final_name + ".tmp");
  if (allowed.ok() && !ec) {
    const InFlightWrite in_flight(tmp);
    remove_leftover_partials(dest, is_backup_leftover);
    fs::copy_file(staging, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) flush_to_disk(tmp, ec);
    if (!ec) fs::rename(tmp, dest / final_name, ec);
    if (!ec) sync_folder(dest);
  }
  std::error_code ignored;
  fs::remove(staging, ignored);
  staging_in_use.reset();
  if (!allowed.ok()) {
    (void)write_auto_backup_status(vault_dir, false, at, allowed.error().message);
  } else if (ec) {
    (void)write_auto_backup_status(vault_dir, false, at, ec.message());
  } else {
    apply_retention(dest);
    (void)write_auto_backup_status(vault_dir, true, at, "");
  }
  std::lock_guard lock(copies().mutex);
  --copies().running;
  copies().done.notify_all();
}

}  // namespace

void run_automatic_backup_locked(Services& svc) {
  if (!svc.state.unlocked() || !svc.state.vault_dir) return;
  auto setting = get_meta(*svc.state.connection, "auto_backup_dir");
  if (!setting.ok() || !setting.value()) return;
  const std::string dest = trim(*setting.value());
  if (dest.empty()) return;
  (void)svc.state.connection->exec("PRAGMA wal_checkpoint(TRUNCATE);");

  const unsigned attempt = g_attempt.fetch_add(1);
  const std::string at = utc_timestamp_now();
  char number[16];
  std::snprintf(number, sizeof number, "%03u", attempt);
  const std::string final_name = "quillbrook-auto-" + file_safe_timestamp(at) + "-" + number + ".quillbrook";
  const fs::path vault_dir = *svc.state.vault_dir;
  const fs::path staging = vault_dir / (std::string(kAutoBackupStagingPrefix) + std::to_string(attempt) + ".tmp");

  if (!write_backup_archive(vault_dir, staging).ok()) {
    std::error_code ignored;
    fs::remove(staging, ignored);
    (void)write_auto_backup_status(vault_dir, false, at, "couldn't create the local snapshot");
    return;
  }
  {
    std::lock_guard lock(copies().mutex);
    ++copies().running;
  }
  // Registered before the thread exists: an unlock right after this lock
  // must not take the snapshot for a leftover.
  auto staging_in_use = std::make_shared<InFlightWrite>(staging);
  std::thread(copy_to_destination, fs::path(dest), final_name, staging, vault_dir, at, std::move(staging_in_use))
      .detach();
}

bool wait_for_backup_copies(std::chrono::milliseconds limit) {
  std::unique_lock lock(copies().mutex);
  return copies().done.wait_for(lock, limit, [] { return copies().running == 0; });
}

}  // namespace qb
