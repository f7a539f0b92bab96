#include "files/export_names.hpp"

#include <sys/stat.h>

#include "app/partial_files.hpp"
#include "app/file_name_limit.hpp"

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

// ".pdf" of "scan.pdf"; empty for "notes" and ".profile".
std::string extension_of(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(name.substr(dot));
}

// `stem` + `tail` + `ext`, the stem shortened to keep the whole within the
// file system's limit. An extension that alone would not fit is dropped.
std::string fitted(std::string_view stem, std::string_view tail, std::string_view ext) {
  if (tail.size() + ext.size() >= kMaxFileNameBytes) ext = {};
  const std::size_t room = kMaxFileNameBytes - tail.size() - ext.size();
  return std::string(utf8_prefix(stem, room)) + std::string(tail) + std::string(ext);
}

std::string fitted_name(std::string_view name) {
  const std::string ext = extension_of(name);
  return fitted(name.substr(0, name.size() - ext.size()), "", ext);
}

bool refused_by_some_file_system(unsigned char c) {
  return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '<' || c == '>' || c == ':' || c == '"' ||
         c == '|' || c == '?' || c == '*';
}

std::string cleaned_title(std::string_view title) {
  std::string out(title);
  for (char& ch : out)
    if (refused_by_some_file_system(static_cast<unsigned char>(ch))) ch = '_';
  const auto first = out.find_first_not_of(" .");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" .");
  return out.substr(first, last - first + 1);
}

}  // namespace

std::string export_base_name(const std::optional<std::string>& original_filename, std::string_view title) {
  // Names synced from the phone are not ours: a separator or a bare ".."
  // must never steer the copy out of the folder the user chose.
  std::string name = original_filename ? without_separators(*original_filename) : without_separators(title) + ".bin";
  if (name.empty() || name == "." || name == "..") name = "file.bin";
  return fitted_name(name);
}

std::string title_export_name(std::string_view title, const std::optional<std::string>& original_filename) {
  const std::string stem = cleaned_title(title);
  if (stem.empty()) return export_base_name(original_filename, title);
  std::string ext = original_filename ? extension_of(without_separators(*original_filename)) : std::string();
  if (ext.empty() || ext.size() > 16 || ext.find(' ') != std::string::npos) ext = ".bin";
  return fitted(stem, "", ext);
}

std::filesystem::path free_export_path(const std::filesystem::path& dir, const std::string& base) {
  if (!taken(dir / base)) return dir / base;
  const std::string ext = extension_of(base);
  const std::string stem = base.substr(0, base.size() - ext.size());
  for (int n = 1; n <= 9999; ++n) {
    auto candidate = dir / fitted(stem, " (" + std::to_string(n) + ")", ext);
    if (!taken(candidate)) return candidate;
  }
  return dir / fitted(stem, " (dup)", ext);
}

}  // namespace qb
