#include <cerrno>

#include "app/paths.hpp"
#include "app/time_text.hpp"
#include "backup/archive_format.hpp"
#include "backup/archive_reader.hpp"
#include "backup/backup_ops.hpp"
#include "app/file_handle.hpp"
#include "vault/lifecycle.hpp"

namespace qb {

namespace {

namespace fs = std::filesystem;

AppError archive_error(std::string message) { return AppError{ErrorKind::Io, std::move(message), {}}; }

// Every check restore makes before touching the disk: format, every entry's
// bounds, names, and the two vault files.
Result<std::vector<ArchiveEntry>> checked_entries(ArchiveReader& reader) {
  std::uint32_t count = 0;
  switch (reader.read_header(count)) {
    case ArchiveReader::Problem::None: break;
    case ArchiveReader::Problem::NotArchive: return archive_error("Not a Quillbrook backup archive.");
    default: return archive_error("Corrupt or unreadable backup archive.");
  }
  std::vector<ArchiveEntry> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    ArchiveEntry e;
    if (reader.next_entry(e) != ArchiveReader::Problem::None) return archive_error("Corrupt or unreadable backup archive.");
    entries.push_back(std::move(e));
  }
  bool has_db = false, has_meta = false;
  for (const ArchiveEntry& e : entries) {
    if (!archive::is_allowed_entry_name(e.name)) return archive_error("Unexpected entry in archive: " + e.name);
    has_db |= e.name == archive::kDbName;
    has_meta |= e.name == archive::kMetaName;
  }
  if (entries.empty() || !has_db || !has_meta) return archive_error("This archive is missing required vault files.");
  return entries;
}

Result<fs::path> restore_target(const fs::path& config) {
  QB_ASSIGN(std::optional<fs::path> dir, read_location(config));
  if (dir) return *dir;
  return default_vault_dir();
}

// Moves the current vault files into a fresh pre-restore folder; nullopt
// when there was nothing to move.
Result<std::optional<fs::path>> move_aside(const fs::path& dir) {
  const char* names[] = {"vault.db", "vault.meta.json", "vault.db-wal", "vault.db-shm", "blobs"};
  std::error_code ec;
  bool any = false;
  for (const char* n : names) any |= fs::symlink_status(dir / n, ec).type() != fs::file_type::not_found;
  if (!any) return std::optional<fs::path>{};
  const fs::path aside = dir / ("pre-restore-" + file_safe_timestamp(utc_timestamp_now()));
  fs::create_directories(aside, ec);
  if (ec) return AppError::io(ec.message());
  for (const char* n : names) {
    if (fs::symlink_status(dir / n, ec).type() == fs::file_type::not_found) continue;
    fs::rename(dir / n, aside / n, ec);
    if (ec) return AppError::io(ec.message());
  }
  sync_folder(dir);
  return std::optional<fs::path>{aside};
}

}  // namespace

Result<Json> restore_backup(Services& svc, const fs::path& archive_path) {
  QB_ASSIGN(auto reader, ArchiveReader::open(archive_path));
  QB_ASSIGN(auto entries, checked_entries(reader));

  QB_ASSIGN(fs::path config, config_dir());
  std::lock_guard lock(svc.state.mutex);
  lock_vault_locked(svc);
  QB_ASSIGN(fs::path dir, restore_target(config));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return AppError::io(ec.message());
  QB_ASSIGN(auto aside, move_aside(dir));

  fs::create_directories(dir / "blobs", ec);
  if (ec) return AppError::io(ec.message());
  for (const ArchiveEntry& e : entries) {
    const fs::path target = e.name.starts_with("blobs/") ? dir / "blobs" / e.name.substr(6) : dir / e.name;
    QB_TRY(reader.copy_data(e, target));
  }
  sync_folder(dir / "blobs");
  sync_folder(dir);
  QB_TRY(write_location(config, dir));
  svc.state.vault_dir = dir;
  // The restored vault may have a different password; a saved sign-in for
  // the old one must not be tried against it.
  for (const char* n : {"remember.bin", "remember.touchid"}) fs::remove(config / n, ec);
  return aside ? Json(aside->string()) : Json(nullptr);
}

}  // namespace qb
