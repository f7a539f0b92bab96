// The trigram index behind document search and condition mentions: three
// contentless FTS5 tables over the searchable texts (document titles and
// notes, tag names, page text), kept in step by triggers on the tables they
// index, so every writer (commands, phone-sync merges, older builds opening
// the vault) keeps them current without knowing they exist.
//
// The index is an accelerator, never a source of truth: it lives outside the
// migration ladder and can always be rebuilt from the rows. It indexes each
// text as SQLite's lower() gives it (ASCII letters folded, nothing else) with
// a case-keeping tokenizer, so a phrase match is exactly the scan's
// `LIKE '%text%'`: the rows it names need no second check. It is used only
// once the app_meta row `search_index` says a full fill finished; until then
// searches scan.
//
// Rows are keyed by their own stable keys: a document by its id, a tag by its
// id, a page by document_id * 2^24 + page. A page whose key does not fit
// (never written by this program) clears the ready row, and searches scan.
//
// Not thread-safe beyond Db: callers hold the AppState lock or own the Db.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

// The key of page `page` of document `document_id` in `search_pages`.
inline constexpr std::int64_t kSearchPageSpan = std::int64_t{1} << 24;

// True when the index is filled and its tables and triggers are all present.
// Cheap enough for every search (one app_meta lookup).
Result<bool> search_index_ready(Db& db);

// True when `search` (already trimmed) can be answered through the index:
// three characters or more (the shortest trigram) and no NUL, which LIKE
// would treat as the end of the pattern.
bool indexable_search(std::string_view search);

// The FTS5 query for `text` as one literal phrase, its ASCII letters
// lower-cased as the indexed texts are.
std::string search_phrase(std::string_view text);

// How a text is looked for: by reading every title, note, tag and page, or
// through the index for candidates and the same LIKE on those. Both give the
// same rows in the same order.
enum class SearchPath { Scan, Index };

// Index when it is ready and `text` is indexable, Scan otherwise.
Result<SearchPath> search_path_for(Db& db, std::string_view text);

// Where a fill has got to; a default value starts from the beginning.
struct SearchIndexFill {
  int stage = 0;             // documents, tags, pages, then done
  std::int64_t last_id = -1;  // documents and tags: the last id indexed
  std::int64_t last_page = -1;
};

// The stage of a fill that has nothing left to index.
inline constexpr int kSearchFillDone = 3;

enum class FillProgress { More, Done, Unindexable };

// When a batch of work should end: it stops at the first row past this time,
// so whoever waits for the connection meanwhile waits about that long.
using BatchClock = std::chrono::steady_clock;
using BatchUntil = BatchClock::time_point;

// Makes sure the tables and triggers exist (rebuilding them from nothing when
// any is missing or of another format) and returns whether the index is
// already ready. When it is not, the caller fills it with fill_search_index.
// An index being replaced is not dropped here, which would free every one of
// its pages first: its tables are renamed, for drop_retired_search_index.
Result<bool> prepare_search_index(Db& db);

// Whether tables of a replaced index are still waiting to be dropped.
Result<bool> retired_search_index_left(Db& db);

// Empties and drops the tables of replaced indexes, in one transaction that
// ends soon after `until`; true while there is more to drop.
Result<bool> drop_retired_search_index(Db& db, BatchUntil until = BatchUntil::max());

// Indexes up to `max_rows` more rows in one transaction, ending early at the
// first row past `until`. Rows written meanwhile are indexed by the
// triggers, so a fill may be spread over many calls with other writes in
// between. The last call records readiness.
Result<FillProgress> fill_search_index(Db& db, SearchIndexFill& at, int max_rows,
                                       BatchUntil until = BatchUntil::max());

// prepare_search_index, dropping any replaced index, then the whole fill at once.
Status build_search_index(Db& db);

// Removes tables, triggers and the ready row (a vault as older builds left it).
Status drop_search_index(Db& db);

}  // namespace qb
