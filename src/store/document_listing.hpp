// list_documents: one statement built from a DocumentFilter, every user value
// bound as a parameter, never spliced into the text. Callers hold the
// AppState lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/documents_model.hpp"
#include "store/search_index.hpp"

namespace qb {

using SqlParam = std::variant<std::int64_t, std::string>;

struct ListQuery {
  std::string sql;              // positional "?" parameters only
  std::vector<SqlParam> params; // in the order of their "?"
};

// The statement for `filter`: conditions (category, tag, favourites, related
// condition, text never extracted, search) and then the ordering and limit.
ListQuery build_list_query(const DocumentFilter& filter, SearchPath path = SearchPath::Scan);

// The documents `filter` selects, tags attached; through the index when it is
// ready and the search text allows.
Result<Json> list_documents(Db& db, const DocumentFilter& filter);
// The same on the path given (an index path needs the index tables).
Result<Json> list_documents(Db& db, const DocumentFilter& filter, SearchPath path);
// The scan, given up after about `max_steps` engine steps (nullopt then).
Result<std::optional<Json>> list_documents_within(Db& db, const DocumentFilter& filter, int max_steps);

}  // namespace qb
