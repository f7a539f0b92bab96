#include "files/orphan_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

#include "app/app_state.hpp"

namespace qb {

namespace fs = std::filesystem;

namespace {

// The last part of a stored path, split at "/" and "\" as the store resolves
// it: a row keeps the file of that name, whatever else its path says.
std::string last_part(std::string_view stored) {
  const auto cut = stored.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? stored : stored.substr(cut + 1));
}

Result<std::set<std::string>> referenced_names(Db& db) {
  QB_ASSIGN(auto stmt, db.prepare("SELECT file_blob_path FROM documents WHERE file_blob_path <> ''"));
  std::set<std::string> names;
  for (;;) {
    QB_ASSIGN(bool row, stmt.step());
    if (!row) break;
    names.insert(last_part(stmt.text(0)));
  }
  return names;
}

}  // namespace

std::string stored_file_key(std::string_view stored) {
  std::string key;
  std::size_t start = 0;
  bool first = true;
  for (std::size_t i = 0; i <= stored.size(); ++i) {
    if (i < stored.size() && stored[i] != '/' && stored[i] != '\\') continue;
    const std::string_view part = stored.substr(start, i - start);
    start = i + 1;
    if (first ? part != "blobs" : part == ".." || part.find('\0') != std::string_view::npos)
      return std::string(stored);
    first = false;
    if (part.empty() || part == ".") continue;
    key += key.empty() ? std::string(part) : "/" + std::string(part);
  }
  return key;
}

Result<bool> stored_file_in_use(Db& db, std::string_view stored, std::string_view except_uid) {
  if (stored.empty()) return false;
  const std::string name = last_part(stored);
  // Only rows ending in the same name can name the same file; the key decides.
  QB_ASSIGN(auto stmt, db.prepare("SELECT file_blob_path FROM documents WHERE length(file_blob_path) >= length(?1) "
                                  "AND substr(file_blob_path, -length(?1)) = ?1 AND (?2 = '' OR sync_uid IS NOT ?2)"));
  stmt.bind(1, name).bind(2, except_uid);
  const std::string key = stored_file_key(stored);
  for (;;) {
    QB_ASSIGN(bool row, stmt.step());
    if (!row) return false;
    if (stored_file_key(stmt.text(0)) == key) return true;
  }
}

bool is_stored_file_name(std::string_view name) {
  constexpr std::size_t kHexDigits = 32;
  if (name.size() != kHexDigits + 4 || !name.ends_with(".vdb")) return false;
  for (char c : name.substr(0, kHexDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

Result<int> remove_orphan_stored_files(AppState& state, Db& db, const fs::path& dir, std::uint64_t generation) {
  std::lock_guard lock(state.mutex);
  if (state.unlocked()) return 0;  // already open: an import may be writing its file right now
  if (state.vault_generation != generation) return 0;  // restored since: `db` is the file it replaced
  QB_ASSIGN(auto keep, referenced_names(db));
  const fs::path blobs = dir / "blobs";
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(blobs, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_stored_file_name(name) || keep.count(name)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (ec && ec != std::errc::no_such_file_or_directory) return AppError::io(ec.message());
  return removed;
}

}  // namespace qb
