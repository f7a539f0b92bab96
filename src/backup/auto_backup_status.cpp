/*
 * Keeps the outcome of the last automatic backup as one line of text that outlives the session.
 * The unlock follow-up reads it back and copies only a successful, newer time into the database,
 * so a failed attempt leaves the recorded time alone.
 */
#include "backup/auto_backup_status.hpp"

#include <fstream>
#include <sstream>

#include "app/partial_files.hpp"
#include "app/paths.hpp"
#include "store/meta.hpp"

namespace qb {
namespace fs = std::filesystem;

std::optional<AutoBackupStatus> read_auto_backup_status(const fs::path& vault_dir) {
  std::ifstream in(vault_dir / kAutoBackupStatusFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string text = buf.str();
  std::vector<std::string> fields;
  size_t start = 0;
  // Empty fields are kept: a success line ends in a tab and gives three fields, the last empty. An
  // empty file gives one field and is rejected below.
  for (;;) {
    size_t tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (fields.size() < 2) return std::nullopt;
  return AutoBackupStatus{fields[0] == "ok", fields[1], fields.size() > 2 ? fields[2] : std::string()};
}

Status write_auto_backup_status(const fs::path& vault_dir, bool ok, const std::string& at,
                                const std::string& message) {
  std::string clean = message;
  // A tab left in the message would split it on reading, and the text after it would be lost.
  for (char& c : clean)
    if (c == '\t' || c == '\n') c = ' ';
  return write_file_atomic(vault_dir / kAutoBackupStatusFile, std::string(ok ? "ok" : "err") + "\t" + at + "\t" + clean);
}

Status auto_backup_unlock_follow_up(Db& db, const fs::path& vault_dir) {
  if (auto status = read_auto_backup_status(vault_dir); status && status->ok) {
    QB_ASSIGN(auto last, get_meta(db, "last_backup_at"));
    // Compared as text, so both times must share one sortable format. A failed write returns
    // before the cleanup.
    if (!last || status->at > *last) QB_TRY(set_meta(db, "last_backup_at", status->at));
  }
  // Snapshots a copy thread of this run still reads are in flight and kept.
  remove_leftover_partials(vault_dir, [](std::string_view name) { return name.starts_with(kAutoBackupStagingPrefix); });
  return {};
}

}  // namespace qb
