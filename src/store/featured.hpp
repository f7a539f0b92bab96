// The featured (pinned) documents: up to 12 document ids in pinning order,
// kept as JSON array text in app_meta under "featured_docs". The list cleans
// itself: ids of documents that no longer exist drop out whenever it is
// saved. Callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"

namespace qb {

inline constexpr size_t kMaxFeatured = 12;

// The ids held in `text`; empty unless it is a JSON array of integers.
std::vector<std::int64_t> parse_featured(std::string_view text);

// The stored list as written (a missing key reads as empty).
Result<std::vector<std::int64_t>> read_featured(Db& db);

// Stores `ids` without repeats or ids naming no document, at most 12, and
// returns what was stored.
Result<std::vector<std::int64_t>> save_featured(Db& db, const std::vector<std::int64_t>& ids);

// Unpins `id` when pinned, pins it at the end otherwise; the list after the
// change. Pinning a 13th document fails with kind validation.
Result<std::vector<std::int64_t>> toggle_featured(Db& db, std::int64_t id);

// Drops `id` from the list, for a document being deleted.
Status unfeature_document(Db& db, std::int64_t id);

// The featured documents in pinning order; ids whose document is gone are
// skipped.
Result<Json> list_featured_documents(Db& db);

}  // namespace qb
