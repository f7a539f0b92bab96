#include "app/paths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "vault/random.hpp"
#include "vault/hex.hpp"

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

Result<fs::path> base_dir(const char* xdg_var, const char* home_suffix, const char* error_prefix) {
  if (auto p = absolute_env(xdg_var)) return *p / kAppId;
  if (auto home = absolute_env("HOME")) return *home / home_suffix / kAppId;
  return AppError{ErrorKind::Io, std::string(error_prefix) + "neither " + xdg_var + " nor HOME is set", {}};
}

std::string errno_text(int err) { return std::strerror(err); }

}  // namespace

Result<fs::path> config_dir() { return base_dir("XDG_CONFIG_HOME", ".config", "No config dir: "); }
Result<fs::path> default_vault_dir() { return base_dir("XDG_DATA_HOME", ".local/share", "No data dir: "); }
Result<fs::path> web_cache_dir() { return base_dir("XDG_CACHE_HOME", ".cache", "No cache dir: "); }

Result<std::optional<fs::path>> read_location(const fs::path& config) {
  const fs::path file = config / "location.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (ec && ec != std::errc::no_such_file_or_directory) return AppError::io(ec.message());
    return std::optional<fs::path>{};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return AppError::io(errno_text(errno));
  std::stringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return AppError::io(errno_text(errno));
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(buf.str());
  } catch (const nlohmann::json::exception& e) {
    return AppError::data_format(e.what());
  }
  if (!j.is_object() || !j.contains("dataDir")) return AppError::data_format("missing field `dataDir`");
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

bool vault_exists(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "vault.meta.json", ec) && fs::exists(dir / "vault.db", ec);
}

Status write_file_atomic(const fs::path& target, std::string_view content) {
  fs::path tmp = target;
  auto suffix = random_vector(6);
  if (!suffix.ok()) return std::move(suffix).error();
  tmp += ".tmp-" + to_hex(suffix.value());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return AppError::io(errno_text(errno));
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return AppError::io(errno_text(err));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return AppError::io(errno_text(err));
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return AppError::io(errno_text(err));
  }
  return {};
}

}  // namespace qb
