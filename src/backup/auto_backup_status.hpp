// The automatic-backup status file in the vault folder and the follow-up that
// unlock runs. The status file is written by the background copy, usually
// after the vault has locked, so unlock carries its time into last_backup_at.
// Callers hold the AppState lock when they pass the vault's Db.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

struct AutoBackupStatus {
  bool ok = false;
  std::string at;
  std::string message;
};

inline constexpr const char* kAutoBackupStatusFile = "auto-backup-status.txt";
inline constexpr const char* kAutoBackupStagingPrefix = ".auto-backup-staging-";

// nullopt when the file is missing, unreadable or has fewer than two fields.
std::optional<AutoBackupStatus> read_auto_backup_status(const std::filesystem::path& vault_dir);
// One line, tab-separated, tabs and line feeds in the message made spaces.
Status write_auto_backup_status(const std::filesystem::path& vault_dir, bool ok, const std::string& at,
                                const std::string& message);
// Carries a newer successful backup time into last_backup_at, then removes
// leftover staging files (errors ignored).
Status auto_backup_unlock_follow_up(Db& db, const std::filesystem::path& vault_dir);

}  // namespace qb
