// Counts over the documents: all of them, and per category. Callers hold the
// AppState lock.
#pragma once

#include <cstdint>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"

namespace qb {

// The number of rows in `documents`.
Result<std::int64_t> document_count(Db& db);

// [{category, count}, …]: a document counts once for its primary category and
// once for each other category it carries. Categories without documents are
// left out; the known ones come in canonical order, then any stored name
// outside the list (written by another client) in byte order.
Result<Json> category_counts(Db& db);

}  // namespace qb
