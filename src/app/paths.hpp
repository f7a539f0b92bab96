// Where Quillbrook's folders are: the configuration directory (location.json,
// remembered sign-in), the default vault directory and the web-view cache.
// The XDG environment variables are the seam tests use. Pure functions of the
// environment and the file system; safe from any thread.
#pragma once

#include <filesystem>
#include <optional>

#include "app/app_error.hpp"
#include "app/file_io.hpp"

namespace qb {

inline constexpr const char* kAppId = "app.corvane.desktop";

// $XDG_CONFIG_HOME/app.corvane.desktop, else ~/.config/... Fails with
// io "No config dir: …" when neither variable gives an absolute folder.
Result<std::filesystem::path> config_dir();
// $XDG_DATA_HOME/app.corvane.desktop, else ~/.local/share/...; "No data dir: …".
Result<std::filesystem::path> default_vault_dir();
// $XDG_CACHE_HOME/app.corvane.desktop, else ~/.cache/...
Result<std::filesystem::path> web_cache_dir();

// Reads location.json from the configuration directory. A missing file gives
// nullopt (no vault yet); unreadable → io; bad JSON or a missing or
// non-string dataDir → internal "Data format error: …".
Result<std::optional<std::filesystem::path>> read_location(const std::filesystem::path& config);
// Writes location.json whole (temporary name, then rename), creating the folder.
Status write_location(const std::filesystem::path& config, const std::filesystem::path& data_dir);

// A vault exists in a folder only when both vault.meta.json and vault.db are there.
bool vault_exists(const std::filesystem::path& dir);

}  // namespace qb
