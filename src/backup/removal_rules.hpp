// The folder safety rule of removal: whether a folder may be deleted as a
// whole. Refused are relative paths and paths with "..", the root, the home
// folder and the well-known folders of a desktop account (the XDG base and
// user folders, ~/.config, ~/.local, ~/.cache and the names other systems
// use), every ancestor of one of them, and anything inside a cloud-storage
// root. Names compare case-insensitively and component by component, and a
// path is checked both as written and with its links resolved, so a link
// cannot smuggle a protected folder past the rule.
// Pure functions of the environment and the file system; safe from any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_error.hpp"

namespace qb {

// $HOME, absolute; io "No home dir: …" otherwise.
Result<std::filesystem::path> home_dir();

struct ProtectedFolders {
  std::filesystem::path home;
  // Each one, and each of its ancestors, is refused.
  std::vector<std::filesystem::path> folders;
  // Folders whose direct children are refused (cloud-storage roots).
  std::vector<std::filesystem::path> roots_of_refused_children;
};

// The protected folders of the account whose home is `home`, read from the
// environment and from user-dirs.dirs.
ProtectedFolders protected_folders(const std::filesystem::path& home);

// The folder safety rule: true when `path` may be deleted as a whole.
bool passes_folder_rule(const std::filesystem::path& path, const ProtectedFolders& protect);

// The rule, and in addition: the path exists, is a directory and is not
// itself a symbolic link.
bool is_deletable_folder(const std::filesystem::path& path, const ProtectedFolders& protect);

// The same folder, compared after resolving links (lexically when a path
// does not exist).
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace qb
