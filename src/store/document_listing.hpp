// list_documents: one statement built from a DocumentFilter, every user value
// bound as a parameter, never spliced into the text. Callers hold the
// AppState lock.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/documents_model.hpp"

namespace qb {

using SqlParam = std::variant<std::int64_t, std::string>;

struct ListQuery {
  std::string sql;              // positional "?" parameters only
  std::vector<SqlParam> params; // in the order of their "?"
};

// The statement for `filter`: conditions (category, tag, favourites, related
// condition, text never extracted, search) and then the ordering and limit.
ListQuery build_list_query(const DocumentFilter& filter);

// The documents `filter` selects, tags attached.
Result<Json> list_documents(Db& db, const DocumentFilter& filter);

}  // namespace qb
