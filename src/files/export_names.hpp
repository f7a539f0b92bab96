// File names for plain copies written into a folder: the document's own
// name, made safe to join to the folder, then " (1)" … " (9999)" or
// " (dup)" when taken. Stateless.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// The base name of an exported copy: the original file name, or the title
// with path separators replaced and ".bin" added when there is none.
std::string export_base_name(const std::optional<std::string>& original_filename, std::string_view title);

// The first free name in `dir` for `base` (see above); " (dup)" when all
// 9999 numbered names are taken, that file then being replaced.
std::filesystem::path free_export_path(const std::filesystem::path& dir, const std::string& base);

}  // namespace qb
