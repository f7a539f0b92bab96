/*
 * Keeps the text of documents page by page in document_text and answers from it whether text was
 * stored, what it says, and which documents mention a condition. Real pages count from 1; a single
 * row with page 0 marks a document that was processed but gave no text, so readers filter on page
 * > 0. Mentions are found by a LIKE scan or through search_pages, and one loop reads both results,
 * so the two queries must keep the same columns in the same order.
 */
#include "files/page_text.hpp"

#include "app/text_util.hpp"
#include "store/document_search.hpp"
#include "store/documents_store.hpp"
#include "store/search_index.hpp"

namespace qb {

// The delete and the inserts share one transaction, committed only at the end, so a failed insert
// never commits half-replaced text.
Status set_document_text(Db& db, std::int64_t id, const std::vector<std::string>& pages) {
  QB_ASSIGN(auto tx, Transaction::begin(db));
  QB_ASSIGN(auto row, find_document_row(db, id));
  if (!row) return AppError::validation("Document not found.");
  QB_ASSIGN(auto del, db.prepare("DELETE FROM document_text WHERE document_id = ?1"));
  QB_TRY(del.bind(1, id).run());
  QB_ASSIGN(auto ins, db.prepare("INSERT INTO document_text (document_id, page, text) VALUES (?1, ?2, ?3)"));
  bool any = false;
  std::int64_t page = 0;
  for (const std::string& raw : pages) {
    // Counted before the blank check, so numbers follow the input position: "a", " ", "b" are
    // stored as pages 1 and 3.
    ++page;
    std::string text = trim(raw);
    if (text.empty()) continue;
    QB_TRY(ins.reset().bind(1, id).bind(2, page).bind(3, text).run());
    any = true;
  }
  if (!any) QB_TRY(ins.reset().bind(1, id).bind(2, std::int64_t{0}).bind(3, "").run());
  return tx.commit();
}

Result<Json> document_text_status(Db& db, std::int64_t id) {
  QB_ASSIGN(auto s, db.prepare(
                        "SELECT COUNT(*), COALESCE(SUM(CASE WHEN page > 0 THEN 1 ELSE 0 END), 0) "
                        "FROM document_text WHERE document_id = ?1"));
  s.bind(1, id);
  QB_TRY(s.step());
  Json out = Json::object();
  // The page 0 row makes this true with a page count of 0; no rows at all gives false and 0.
  out["attempted"] = s.int64(0) > 0;
  out["pages"] = s.int64(1);
  return out;
}

// Blank pages leave no gap in the array: stored pages 1 and 3 come back as elements 0 and 1.
Result<Json> get_document_text(Db& db, std::int64_t id) {
  QB_ASSIGN(auto s, db.prepare("SELECT text FROM document_text WHERE document_id = ?1 AND page > 0 ORDER BY page"));
  s.bind(1, id);
  Json out = Json::array();
  for (;;) {
    QB_ASSIGN(bool more, s.step());
    if (!more) break;
    out.push_back(s.text(0));
  }
  return out;
}

namespace {

// Both forms group and order alike (ties by document id, so the order never
// depends on the plan); the indexed one counts the pages the trigram index
// names, which are exactly those the LIKE accepts, without reading them.
constexpr std::string_view kMentionsScan =
    "SELECT d.id, d.title, d.category, d.doc_date, COUNT(*) FROM documents d "
    "JOIN document_text dx ON dx.document_id = d.id "
    "WHERE dx.page > 0 AND dx.text LIKE ?1 ESCAPE '\\' "
    "GROUP BY d.id, d.title, d.category, d.doc_date "
    "ORDER BY COUNT(*) DESC, d.doc_date DESC, d.id";
// The index rowid holds the document id above the low 24 bits and the page within them: 83886083
// is document 5, page 3. In SQLite, CROSS JOIN keeps the index matches as the outer loop, so
// documents are looked up per match.
constexpr std::string_view kMentionsIndexed =
    "SELECT d.id, d.title, d.category, d.doc_date, COUNT(*) "
    "FROM (SELECT rowid AS k FROM search_pages WHERE search_pages MATCH ?1) c "
    "CROSS JOIN documents d "
    "WHERE d.id = c.k >> 24 AND (c.k & 16777215) > 0 "
    "GROUP BY d.id, d.title, d.category, d.doc_date "
    "ORDER BY COUNT(*) DESC, d.doc_date DESC, d.id";

Result<std::string> condition_name(Db& db, std::int64_t condition_id) {
  QB_ASSIGN(auto name_q, db.prepare("SELECT name FROM conditions WHERE id = ?1"));
  name_q.bind(1, condition_id);
  QB_ASSIGN(bool found, name_q.step());
  if (!found) return AppError::validation("Condition not found.");
  return name_q.text(0);
}

Result<Json> mentions_of(Db& db, const std::string& name, SearchPath path) {
  if (!indexable_search(name)) path = SearchPath::Scan;  // no trigram in it
  QB_ASSIGN(auto s, db.prepare(path == SearchPath::Index ? kMentionsIndexed : kMentionsScan));
  // The bound text must suit the query chosen above: a phrase for MATCH, an escaped pattern for
  // LIKE.
  s.bind(1, path == SearchPath::Index ? search_phrase(name) : contains_pattern(name));
  Json out = Json::array();
  for (;;) {
    QB_ASSIGN(bool more, s.step());
    if (!more) break;
    Json m = Json::object();
    m["id"] = s.int64(0);
    m["title"] = s.text(1);
    m["category"] = s.text(2);
    m["docDate"] = s.is_null(3) ? Json(nullptr) : Json(s.text(3));
    m["pages"] = s.int64(4);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

Result<Json> condition_mentions(Db& db, std::int64_t condition_id) {
  QB_ASSIGN(std::string name, condition_name(db, condition_id));
  QB_ASSIGN(SearchPath path, search_path_for(db, name));
  return mentions_of(db, name, path);
}

// Lets the caller pick the route, though a name the index cannot serve is still scanned.
Result<Json> condition_mentions(Db& db, std::int64_t condition_id, SearchPath path) {
  QB_ASSIGN(std::string name, condition_name(db, condition_id));
  return mentions_of(db, name, path);
}

}  // namespace qb
