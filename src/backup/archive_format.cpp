#include "backup/archive_format.hpp"

#include <climits>

namespace qb::archive {

bool is_allowed_entry_name(std::string_view name) {
  if (name == kDbName || name == kMetaName) return true;
  constexpr std::string_view prefix = "blobs/";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  const std::string_view rest = name.substr(prefix.size());
  // Names a restore could not write as a file of their own are refused here,
  // so verify never calls such an archive good and restore stops before it
  // moves anything: "." is the folder itself, and a name longer than the
  // file system allows fails half-way. NUL would cut the name short.
  return rest.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         rest.find("..") == std::string_view::npos && rest != "." && rest.size() <= NAME_MAX;
}

}  // namespace qb::archive
