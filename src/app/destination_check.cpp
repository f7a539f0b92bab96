#include "app/destination_check.hpp"

#include <sys/stat.h>

#include <mutex>

#include "app/app_state.hpp"
#include "app/paths.hpp"
#include "app/source_file.hpp"

namespace qb {

namespace fs = std::filesystem;

namespace {

// Links resolved in the part of the path that exists; the rest as written,
// with "." and ".." folded the way the system will once it is created.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  if (ec) abs = p;
  fs::path out = fs::weakly_canonical(abs, ec);
  if (ec) return abs.lexically_normal();
  return out;
}

bool has_prefix(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the empty last part of a path ending in "/"
    if (p == path.end() || *f != *p) return false;
  }
  return true;
}

// Walks up from `path` comparing each existing folder with `folder` by
// device and inode: the same folder reached under another name is still it.
bool below_same_folder(const struct stat& folder, const fs::path& path) {
  for (fs::path p = path;; p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino) return true;
    if (!p.has_relative_path()) return false;
  }
}

}  // namespace

bool is_inside_folder(const fs::path& folder, const fs::path& path) {
  const fs::path root = resolved(folder);
  // The file itself with links resolved, and the name the write will
  // replace (its folder resolved): a rename replaces a final link rather
  // than following it, so both must stay out.
  const fs::path candidates[] = {resolved(path), resolved(path.parent_path()) / path.filename()};
  struct stat root_st {};
  const bool root_exists = ::stat(root.c_str(), &root_st) == 0;
  for (const fs::path& c : candidates) {
    if (has_prefix(root, c.lexically_normal())) return true;
    if (root_exists && below_same_folder(root_st, c)) return true;
  }
  return false;
}

std::optional<fs::path> vault_folder_to_protect(AppState& state) {
  {
    std::lock_guard lock(state.mutex);
    if (state.vault_dir) return state.vault_dir;
  }
  auto config = config_dir();
  if (!config.ok()) return std::nullopt;
  auto dir = read_location(config.value());
  if (!dir.ok()) return std::nullopt;
  return dir.value();
}

Status check_destination(const std::optional<fs::path>& vault, const fs::path& dest) {
  if (has_nul(dest.native()))
    return AppError::validation("The chosen path contains a NUL character, which no file name can hold.");
  if (vault && is_inside_folder(*vault, dest))
    return AppError::validation("That location is inside the vault's own folder (" + vault->string() +
                                "). Choose a place outside it, so the vault's files are never overwritten.");
  return {};
}

}  // namespace qb
