#include "backup/restore_switch.hpp"

#include <cerrno>
#include <cstdio>

#include "app/file_handle.hpp"
#include "app/file_io.hpp"
#include "app/json.hpp"
#include "app/paths.hpp"
#include "app/time_text.hpp"
#include "backup/tree_delete.hpp"

namespace qb {

std::function<void(int)> g_restore_step;

namespace {

namespace fs = std::filesystem;

// The old vault's files, in the order they are moved aside.
constexpr const char* kOldNames[] = {"vault.db", "vault.meta.json", "vault.db-wal", "vault.db-shm", "blobs"};
// The staged files, in the order they are moved in: the metadata last, so the
// restored vault only counts as present once all of it is in place.
constexpr const char* kStagedNames[] = {"blobs", "vault.db", "vault.meta.json"};

void step(int n) {
  if (g_restore_step) g_restore_step(n);
}

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

Status move(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return AppError::io(errno_text(errno));
  return {};
}

Status remove_tree(const fs::path& p) {
  if (!present(p)) return {};
  RemovalFailures failed;
  if (TreeDeleter().remove_tree(p, failed)) return {};
  return AppError::io(failed.empty() ? "couldn't remove " + p.string() : failed.front().second);
}

// "pre-restore-<time>", with a number added when a restore in the same
// second already took that name: its contents must never be overwritten.
fs::path fresh_aside_folder(const fs::path& dir) {
  const std::string base = "pre-restore-" + file_safe_timestamp(utc_timestamp_now());
  fs::path aside = dir / base;
  for (int n = 2; present(aside); ++n) aside = dir / (base + "-" + std::to_string(n));
  return aside;
}

Result<fs::path> read_record(const fs::path& dir) {
  QB_ASSIGN(std::string text, read_file_text(dir / kRestoreSwitchRecord));
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("aside") || !j["aside"].is_string())
    return AppError::data_format("the restore record is unreadable");
  // Only a plain name inside the vault folder is ever written there.
  const fs::path name = j["aside"].get<std::string>();
  if (name.empty() || name.has_parent_path() || name == "." || name == "..")
    return AppError::data_format("the restore record is unreadable");
  return dir / name;
}

// Moves whatever is left of the old vault aside. Only called while nothing
// staged has been moved in, so every vault name present is an old one.
Status move_old_files_aside(const fs::path& dir, const fs::path& aside) {
  bool first = true;
  for (const char* n : kOldNames) {
    if (!present(dir / n)) continue;
    std::error_code ec;
    fs::create_directories(aside, ec);
    if (ec) return AppError::io(ec.message());
    QB_TRY(move(dir / n, aside / n));
    if (first) step(3);
    first = false;
  }
  sync_folder(aside);
  sync_folder(dir);
  step(4);
  return {};
}

Status move_staged_in(const fs::path& dir) {
  const fs::path staging = dir / kRestoreStagingFolder;
  bool first = true;
  for (const char* n : kStagedNames) {
    if (!present(staging / n)) continue;
    QB_TRY(move(staging / n, dir / n));
    if (first) step(5);
    first = false;
  }
  sync_folder(dir);
  step(6);
  return {};
}

// Every step repeatable: this both runs a fresh switch and finishes one a
// kill interrupted.
Status finish_switch(const fs::path& dir, const fs::path& config, const fs::path& aside) {
  const fs::path staging = dir / kRestoreStagingFolder;
  int staged_left = 0;
  for (const char* n : kStagedNames) staged_left += present(staging / n) ? 1 : 0;
  if (staged_left == static_cast<int>(std::size(kStagedNames))) QB_TRY(move_old_files_aside(dir, aside));
  QB_TRY(move_staged_in(dir));
  QB_TRY(write_location(config, dir));
  step(7);
  // The restored vault may have another password; a saved sign-in for the
  // old one must not be tried against it.
  std::error_code ec;
  for (const char* n : {"remember.bin", "remember.touchid"}) fs::remove(config / n, ec);
  if (::unlink((dir / kRestoreSwitchRecord).c_str()) != 0 && errno != ENOENT) return AppError::io(errno_text(errno));
  sync_folder(dir);
  step(8);
  // Empty by now; what a failure here leaves is removed at the next start.
  (void)remove_tree(staging);
  return {};
}

}  // namespace

Status stage_restore(ArchiveReader& reader, const std::vector<ArchiveEntry>& entries, const fs::path& dir) {
  const fs::path staging = dir / kRestoreStagingFolder;
  QB_TRY(remove_tree(staging));
  auto body = [&]() -> Status {
    std::error_code ec;
    fs::create_directories(staging / "blobs", ec);
    if (ec) return AppError::io(ec.message());
    for (const ArchiveEntry& e : entries) {
      const fs::path target = e.name.starts_with("blobs/") ? staging / "blobs" / e.name.substr(6) : staging / e.name;
      QB_TRY(reader.copy_data(e, target));
    }
    sync_folder(staging / "blobs");
    sync_folder(staging);
    sync_folder(dir);
    return {};
  };
  Status s = body();
  if (!s.ok()) {
    (void)remove_tree(staging);
    return s;
  }
  step(1);
  return {};
}

Result<std::optional<fs::path>> switch_to_staged(const fs::path& dir, const fs::path& config) {
  const fs::path aside = fresh_aside_folder(dir);
  Json record = Json::object();
  record["aside"] = aside.filename().string();
  QB_TRY(write_file_atomic(dir / kRestoreSwitchRecord, record.dump()));
  step(2);
  QB_TRY(finish_switch(dir, config, aside));
  if (present(aside)) return std::optional<fs::path>{aside};
  return std::optional<fs::path>{};
}

bool restore_switch_pending(const fs::path& dir) { return present(dir / kRestoreSwitchRecord); }

Status finish_or_undo_restore(const fs::path& dir, const fs::path& config) {
  if (!restore_switch_pending(dir)) return remove_tree(dir / kRestoreStagingFolder);
  QB_ASSIGN(fs::path aside, read_record(dir));
  return finish_switch(dir, config, aside);
}

Status recover_interrupted_restore() {
  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(std::optional<fs::path> pointed, read_location(config));
  fs::path dir;
  if (pointed) {
    dir = *pointed;
  } else {
    QB_ASSIGN(dir, default_vault_dir());
  }
  return finish_or_undo_restore(dir, config);
}

}  // namespace qb
