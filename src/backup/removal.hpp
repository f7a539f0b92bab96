// Removal: what the program keeps on this computer (list_removable_items) and
// erasing all of it (erase_everything), optionally followed by the
// uninstaller. Deletion goes through the folder safety rule
// (removal_rules.hpp) and never follows links (tree_delete.hpp).
// Both take the AppState lock only for the moments they read or change it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatcher.hpp"
#include "backup/tree_delete.hpp"

namespace qb {

// The RemovableItem array: core items (vault, settings, cache) and outside
// items (the automatic-backup folder while unlocked, then each export folder
// of `export_paths` that is an existing deletable folder, in order).
Result<Json> list_removable_items(Services& svc, const std::vector<std::string>& export_paths);

struct EraseReport {
  std::vector<std::string> deleted;
  RemovalFailures failed;
  bool uninstaller_started = false;
  bool uninstaller_missing = false;
  Json to_json() const;
};

// What erase_everything can be told beyond its arguments; tests use these.
struct EraseOptions {
  // The folder searched for the `uninstall` program; the running program's
  // folder when not given.
  std::optional<std::filesystem::path> program_dir;
  // Ends the application once the uninstaller is running (after a pause, so
  // it can remove the program's files); platform.request_quit when not given.
  std::function<void()> quit;
  std::chrono::milliseconds quit_delay{1200};
  TreeDeleter* deleter = nullptr;  // the plain deleter when null
};

// Locks the vault, clears the web view's data, deletes the vault (or only
// the program's own files in a shared folder), the ticked outside folders,
// the remembered sign-in and the configuration directory. A failure of one
// deletion is listed and the erase goes on; only the folder lookups at the
// start (home, configuration directory, location.json) fail the command,
// before anything has changed.
Result<EraseReport> erase_everything(Services& svc, const std::vector<std::string>& also_delete, bool uninstall,
                                     const EraseOptions& options = {});

}  // namespace qb
