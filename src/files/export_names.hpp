// File names for plain copies written into a folder: the document's own
// name (or, when the user asks, its title), made safe to join to the folder
// and kept within the file system's 255 bytes, then " (1)" … " (9999)" or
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

// The base name of a copy named by its title: the title cleaned for the file
// systems a copy may land on (separators, control characters and the
// characters Windows refuses become "_"; leading and trailing spaces and dots
// go), with the original file's extension (".bin" when it has none). When
// the title cleans to nothing, export_base_name().
std::string title_export_name(std::string_view title, const std::optional<std::string>& original_filename);

// The first free name in `dir` for `base` (see above); " (dup)" when all
// 9999 numbered names are taken, that file then being replaced. The stem is
// shortened (never the extension) where a name would pass 255 bytes.
std::filesystem::path free_export_path(const std::filesystem::path& dir, const std::string& base);

}  // namespace qb
