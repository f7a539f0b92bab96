// Joining the fixed parts of an SQL statement (a shared column list and the
// clause that follows it). Written as an append into one string rather than
// `std::string(columns) + clause`, which GCC 12 misreports under
// -Warray-bounds (GCC bug 105651) at every optimised call site.
#pragma once

#include <string>
#include <string_view>

namespace qb {

inline std::string sql_join(std::string_view head, std::string_view tail) {
  std::string sql;
  sql.reserve(head.size() + tail.size());
  sql.append(head).append(tail);
  return sql;
}

}  // namespace qb
