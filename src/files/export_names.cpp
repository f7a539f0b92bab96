#include "files/export_names.hpp"

#include <sys/stat.h>

namespace qb {

namespace {

std::string without_separators(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch == '/' || ch == '\\') ch = '_';
  return out;
}

// lstat, so a dangling link still counts as taken and is never written through.
bool taken(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::string export_base_name(const std::optional<std::string>& original_filename, std::string_view title) {
  // Names synced from the phone are not ours: a separator or a bare ".."
  // must never steer the copy out of the folder the user chose.
  std::string name = original_filename ? without_separators(*original_filename) : without_separators(title) + ".bin";
  if (name.empty() || name == "." || name == "..") name = "file.bin";
  return name;
}

std::filesystem::path free_export_path(const std::filesystem::path& dir, const std::string& base) {
  if (!taken(dir / base)) return dir / base;
  const auto dot = base.rfind('.');
  const bool has_ext = dot != std::string::npos && dot != 0;
  const std::string stem = has_ext ? base.substr(0, dot) : base;
  const std::string ext = has_ext ? base.substr(dot) : std::string();
  for (int n = 1; n <= 9999; ++n) {
    auto candidate = dir / (stem + " (" + std::to_string(n) + ")" + ext);
    if (!taken(candidate)) return candidate;
  }
  return dir / (stem + " (dup)" + ext);
}

}  // namespace qb
