// Tags of documents: replacing a document's tags, reading the tags of many
// documents at once, and the tag list with usage counts. Functions borrow the
// connection for one call; callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"

namespace qb {

// Makes the normalised form of `names` the document's whole tag set and
// removes every tag no document uses any more. Runs inside the caller's
// transaction; the document must exist (the foreign key refuses otherwise).
Status replace_tags(Db& db, std::int64_t document_id, const std::vector<std::string>& names);

// The tag names of each document of `ids`, in the same order as `ids`, each
// list ordered by name without regard to ASCII case. No query runs for an
// empty span.
Result<std::vector<std::vector<std::string>>> tags_of_documents(Db& db, std::span<const std::int64_t> ids);

// Every tag with the number of documents using it (0 possible), ordered by
// name without regard to ASCII case: [{id, name, count}, …].
Result<Json> list_tags(Db& db);

}  // namespace qb
