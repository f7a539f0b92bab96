#include <cerrno>

#include "app/paths.hpp"
#include "backup/archive_format.hpp"
#include "backup/archive_reader.hpp"
#include "backup/backup_ops.hpp"
#include "backup/restore_switch.hpp"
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

}  // namespace

Result<Json> restore_backup(Services& svc, const fs::path& archive_path) {
  QB_ASSIGN(auto reader, ArchiveReader::open(archive_path));
  QB_ASSIGN(auto entries, checked_entries(reader));

  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(fs::path dir, restore_target(config));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return AppError::io(ec.message());
  // A switch an earlier failure left half done is finished first: its staging
  // folder is a whole restored vault, not scratch to be replaced.
  if (restore_switch_pending(dir)) {
    std::lock_guard lock(svc.state.mutex);
    lock_vault_locked(svc);
    ++svc.state.vault_generation;
    QB_TRY(finish_or_undo_restore(dir, config));
  }
  // The archive is read without the state lock: the vault stays open and
  // untouched until the staged copy is whole and on disk.
  QB_TRY(stage_restore(reader, entries, dir));

  std::lock_guard lock(svc.state.mutex);
  lock_vault_locked(svc);
  ++svc.state.vault_generation;
  QB_ASSIGN(auto aside, switch_to_staged(dir, config));
  svc.state.vault_dir = dir;
  return aside ? Json(aside->string()) : Json(nullptr);
}

}  // namespace qb
