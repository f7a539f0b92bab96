#include "backup/archive_format.hpp"

namespace qb::archive {

bool is_allowed_entry_name(std::string_view name) {
  if (name == kDbName || name == kMetaName) return true;
  constexpr std::string_view prefix = "blobs/";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  const std::string_view rest = name.substr(prefix.size());
  // NUL would cut the name short when it becomes a path.
  return rest.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         rest.find("..") == std::string_view::npos;
}

}  // namespace qb::archive
