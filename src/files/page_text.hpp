// Searchable page text of documents: one row per page with text, page 0
// with empty text as the marker for "extraction tried, nothing found", and
// the two checks built on it (condition mentions, incomplete copies).
// Functions borrow the connection for one call; callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/search_index.hpp"

namespace qb {

// Replaces all of a document's page text in one transaction. Blank pages
// leave a gap in the numbering; no page at all stores the marker.
Status set_document_text(Db& db, std::int64_t id, const std::vector<std::string>& pages);
// {"attempted", "pages"}.
Result<Json> document_text_status(Db& db, std::int64_t id);
// The texts of pages above 0 in page order.
Result<Json> get_document_text(Db& db, std::int64_t id);
// Documents whose page text contains the condition's name, most pages first.
// Through the index when it is ready and the name is long enough.
Result<Json> condition_mentions(Db& db, std::int64_t condition_id);
// The same on the path given (an index path needs the index tables).
Result<Json> condition_mentions(Db& db, std::int64_t condition_id, SearchPath path);

// One page of text as the integrity check reads it.
struct PageText {
  std::int64_t document_id = 0;
  std::string title;
  std::int64_t page = 0;
  std::string text;
};
// The documents whose own page-of-total footers promise at least two more
// pages than the copy holds; `pages` ordered by document, then page.
Json integrity_flags(const std::vector<PageText>& pages);
Result<Json> copy_integrity_flags(Db& db);

}  // namespace qb
