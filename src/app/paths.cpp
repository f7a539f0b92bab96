/*
 * Works out the per-user config, data and cache folders from the environment, and keeps a chosen
 * data folder in location.json inside the config folder. The folder lookups only build paths and
 * create nothing; write_location makes the config folder when it saves. Nothing is cached, so each
 * call sees the current environment and disk.
 */
#include "app/paths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "crypto/hex.hpp"
#include "crypto/random.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  fs::path p(v);
  if (!p.is_absolute()) return std::nullopt;  // relative XDG values are ignored, as the XDG rules say
  return p;
}

// The XDG variable wins over HOME, and kAppId is appended either way: with XDG_CONFIG_HOME unset
// or relative and HOME=/home/u, config_dir gives /home/u/.config/<kAppId>.
Result<fs::path> base_dir(const char* xdg_var, const char* home_suffix, const char* error_prefix) {
  if (auto p = absolute_env(xdg_var)) return *p / kAppId;
  if (auto home = absolute_env("HOME")) return *home / home_suffix / kAppId;
  return AppError{ErrorKind::Io, std::string(error_prefix) + "neither " + xdg_var + " nor HOME is set", {}};
}

}  // namespace

Result<fs::path> config_dir() { return base_dir("XDG_CONFIG_HOME", ".config", "No config dir: "); }
Result<fs::path> default_vault_dir() { return base_dir("XDG_DATA_HOME", ".local/share", "No data dir: "); }
Result<fs::path> web_cache_dir() { return base_dir("XDG_CACHE_HOME", ".cache", "No cache dir: "); }

Result<std::optional<fs::path>> read_location(const fs::path& config) {
  const fs::path file = config / "location.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // Only a missing file means that no location was chosen; another failure is reported, so a
    // saved choice is not mistaken for none.
    if (ec && ec != std::errc::no_such_file_or_directory) return AppError::io(ec.message());
    return std::optional<fs::path>{};
  }
  QB_ASSIGN(std::string text, read_file_text(file));
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return AppError::data_format(parser_text(e));
  }
  if (!j.is_object() || !j.contains("dataDir")) return AppError::data_format("missing field `dataDir`");
  // Checked before get(), which throws on a non-string and is outside the try block.
  if (!j["dataDir"].is_string()) return AppError::data_format("invalid type for `dataDir`, expected a string");
  return std::optional<fs::path>{fs::path(j["dataDir"].get<std::string>())};
}

Status write_location(const fs::path& config, const fs::path& data_dir) {
  std::error_code ec;
  fs::create_directories(config, ec);
  if (ec) return AppError::io(ec.message());
  nlohmann::ordered_json j;
  j["dataDir"] = data_dir.string();
  return write_file_atomic(config / "location.json", j.dump(2));
}

// Both files must be present; a lone one, or a failed lookup, counts as no vault.
bool vault_exists(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "vault.meta.json", ec) && fs::exists(dir / "vault.db", ec);
}

}  // namespace qb
