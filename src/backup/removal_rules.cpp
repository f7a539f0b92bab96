/*
 * Decides whether a folder may be deleted whole by comparing paths as lists of lower-cased
 * components. `protected_folders` gathers the protected paths from a fixed list, the XDG variables
 * and user-dirs.dirs, adding the resolved form of those reached through links.
 * `passes_folder_rule` then tests a candidate against that set twice, as written and resolved, and
 * `is_deletable_folder` also looks at what is on disk. Callers build the set once and pass it to
 * each check.
 */
#include "backup/removal_rules.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/text_util.hpp"
#include "app/unicode_lower.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

// Folders inside the home folder that are never deleted whole: the names of
// every desktop system the product knows (harmless where they do not exist)
// and the Linux account's own.
constexpr const char* kHomeFolders[] = {
    "Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos", "OneDrive", "AppData",
    "AppData/Local", "AppData/Roaming", "AppData/LocalLow", "Library", "Movies", "Applications", "Public",
    "Library/Mobile Documents", "Library/CloudStorage", "Templates",
    ".config", ".local", ".local/share", ".local/state", ".cache",
};
constexpr const char* kCloudRoots[] = {"Library/Mobile Documents", "Library/CloudStorage"};

using Key = std::vector<std::string>;

// The path as lower-cased components, "." and empty ones dropped.
Key key_of(const fs::path& p) {
  Key out;
  for (const auto& part : p.lexically_normal()) {
    std::string s = part.string();
    // Dropping these makes "/home/ann/" and "/home/ann" the same key, and leaves the root with an
    // empty one.
    if (s.empty() || s == "/" || s == ".") continue;
    out.push_back(unicode_lower(s));
  }
  return out;
}

// `a` equals `b` or is one of its ancestors.
bool covers(const Key& a, const Key& b) {
  // The size test comes first so `std::equal` never reads past the end of `b`. Whole components
  // are compared: /home/ann covers /home/ann/documents but not /home/anna.
  return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::optional<fs::path> absolute_env(const char* name) {
  const char* v = std::getenv(name);
  // A relative value counts as unset, so a protected path never depends on the current folder.
  if (!v || !*v || v[0] != '/') return std::nullopt;
  return fs::path(v);
}

std::vector<fs::path> env_list(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty also gets the fallback.
  std::string text = (v && *v) ? v : fallback;
  std::vector<fs::path> out;
  std::stringstream ss(text);
  for (std::string item; std::getline(ss, item, ':');)
    if (!item.empty() && item[0] == '/') out.emplace_back(item);
  return out;
}

// XDG_…_DIR="$HOME/…" lines of user-dirs.dirs, the translated user folders.
std::vector<fs::path> user_dirs(const fs::path& home) {
  fs::path config = absolute_env("XDG_CONFIG_HOME").value_or(home / ".config");
  std::ifstream in(config / "user-dirs.dirs");
  std::vector<fs::path> out;
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (line.rfind("XDG_", 0) != 0) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Only the leading "$HOME" is replaced: with home /home/ann, "$HOME/Bilder" keeps "/Bilder"
    // and becomes /home/ann/Bilder.
    if (value.rfind("$HOME", 0) == 0) out.push_back(fs::path(home.string() + value.substr(5)));
    else if (!value.empty() && value[0] == '/') out.emplace_back(value);
  }
  return out;
}

bool has_dotdot(const fs::path& p) {
  for (const auto& part : p)
    if (part == "..") return true;
  return false;
}

bool refused_by(const Key& key, const ProtectedFolders& protect) {
  if (key.empty()) return true;  // the root
  // The candidate is the first argument: it is refused when it equals a protected folder or
  // contains one, not when it lies inside one. /home/ann/Documents is refused,
  // /home/ann/Documents/Export is not.
  for (const auto& f : protect.folders)
    if (covers(key, key_of(f))) return true;
  for (const auto& r : protect.roots_of_refused_children) {
    Key root = key_of(r);
    // Exactly one level below the root, so a provider's own top folder is refused.
    if (key.size() == root.size() + 1 && covers(root, key)) return true;
  }
  return false;
}

}  // namespace

Result<fs::path> home_dir() {
  if (auto home = absolute_env("HOME")) return *home;
  return AppError{ErrorKind::Io, "No home dir: HOME is not set to an absolute folder", {}};
}

ProtectedFolders protected_folders(const fs::path& home) {
  ProtectedFolders p;
  p.home = home;
  // Listing the home folder also rules out its ancestors, such as /home, through `covers`.
  std::vector<fs::path> list{home};
  for (const char* name : kHomeFolders) list.push_back(home / name);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
    if (auto dir = absolute_env(var)) list.push_back(*dir);
  for (auto& dir : env_list("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) list.push_back(dir);
  for (auto& dir : env_list("XDG_CONFIG_DIRS", "/etc/xdg")) list.push_back(dir);
  for (auto& dir : user_dirs(home)) list.push_back(dir);
  for (const char* name : kCloudRoots) p.roots_of_refused_children.push_back(home / name);

  // A protected folder reached through a link (a home under /home → /usr/home,
  // Documents linked to another disk) is protected under both names.
  for (const auto& f : list) {
    p.folders.push_back(f);
    std::error_code ec;
    // Also works for folders that do not exist: the existing part is resolved and the rest is
    // appended.
    fs::path real = fs::weakly_canonical(f, ec);
    if (!ec && key_of(real) != key_of(f)) p.folders.push_back(real);
  }
  return p;
}

bool passes_folder_rule(const fs::path& path, const ProtectedFolders& protect) {
  // Must run before `key_of`, whose normalising would fold ".." away and hide it.
  if (!path.is_absolute() || has_dotdot(path)) return false;
  if (refused_by(key_of(path), protect)) return false;
  std::error_code ec;
  fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return false;  // cannot tell where it leads: keep it
  return !refused_by(key_of(real), protect);
}

bool is_deletable_folder(const fs::path& path, const ProtectedFolders& protect) {
  if (!passes_folder_rule(path, protect)) return false;
  std::error_code ec;
  // `symlink_status` does not follow the last component, so a link to a folder fails here; so does
  // a missing path.
  return fs::is_directory(fs::symlink_status(path, ec));
}

bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // Appending "" gives both sides a trailing slash, so /a/b and /a/b/ compare equal.
  return fs::path(a).lexically_normal() / "" == fs::path(b).lexically_normal() / "";
}

}  // namespace qb
