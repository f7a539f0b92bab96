#include "store/document_listing.hpp"

#include "app/text_util.hpp"
#include "store/document_search.hpp"
#include "store/documents_store.hpp"
#include "store/search_index.hpp"
#include "store/stop_when.hpp"

namespace qb {

namespace {

// How far a search with a limit may get with the plain scan before it turns
// to the index: engine steps, a few milliseconds of page reading at most.
constexpr int kLimitedScanSteps = 2000;

// The file types text can be extracted from.
constexpr std::string_view kMissingText =
    " AND d.file_blob_path != '' AND d.mime_type IN ('application/pdf', 'image/jpeg', 'image/png', "
    "'image/webp', 'image/gif', 'image/bmp', 'image/tiff') "
    "AND NOT EXISTS (SELECT 1 FROM document_text dx WHERE dx.document_id = d.id)";

void add(ListQuery& q, std::string_view sql, SqlParam param) {
  q.sql += sql;
  q.params.push_back(std::move(param));
}

void add_scanned_texts(ListQuery& q, const std::string& p) {
  add(q, " AND (d.title LIKE ? ESCAPE '\\'", p);
  add(q, " OR d.notes LIKE ? ESCAPE '\\'", p);
  add(q,
      " OR EXISTS (SELECT 1 FROM document_tags dt JOIN tags t ON t.id = dt.tag_id "
      "WHERE dt.document_id = d.id AND t.name LIKE ? ESCAPE '\\')",
      p);
  add(q, " OR EXISTS (SELECT 1 FROM document_text dx WHERE dx.document_id = d.id AND dx.text LIKE ? ESCAPE '\\')",
      p);
}

// The same four tests answered by the trigram index, which matches exactly
// what the LIKEs above match. Every index query is uncorrelated, so it runs
// once per search, not once per document.
void add_indexed_texts(ListQuery& q, const std::string& s) {
  const std::string phrase = search_phrase(s);
  add(q, " AND (d.id IN (SELECT rowid FROM search_documents WHERE search_documents MATCH ?)", phrase);
  add(q,
      " OR d.id IN (SELECT dt.document_id FROM document_tags dt "
      "WHERE dt.tag_id IN (SELECT rowid FROM search_tags WHERE search_tags MATCH ?))",
      phrase);
  add(q, " OR d.id IN (SELECT rowid >> 24 FROM search_pages WHERE search_pages MATCH ?)", phrase);
}

// A form number's spellings: every title, note, tag and page read in turn.
void add_scanned_form_number(ListQuery& q, const std::string& key) {
  add(q, " AND (qb_form_number(d.title, ?)", key);
  add(q, " OR qb_form_number(d.notes, ?)", key);
  add(q,
      " OR EXISTS (SELECT 1 FROM document_tags dt JOIN tags t ON t.id = dt.tag_id "
      "WHERE dt.document_id = d.id AND qb_form_number(t.name, ?))",
      key);
  add(q, " OR EXISTS (SELECT 1 FROM document_text dx WHERE dx.document_id = d.id AND qb_form_number(dx.text, ?))",
      key);
}

// The same through the index: its trigrams name the candidates, which are
// then read and checked (the index cannot say where separators may fall).
void add_indexed_form_number(ListQuery& q, const std::string& key) {
  const std::string grams = form_number_trigrams(key);
  add(q, " AND ((d.id IN (SELECT rowid FROM search_documents WHERE search_documents MATCH ?)", grams);
  add(q, " AND (qb_form_number(d.title, ?)", key);
  add(q, " OR qb_form_number(d.notes, ?)))", key);
  add(q,
      " OR d.id IN (SELECT dt.document_id FROM document_tags dt JOIN tags t ON t.id = dt.tag_id "
      "WHERE dt.tag_id IN (SELECT rowid FROM search_tags WHERE search_tags MATCH ?)",
      grams);
  add(q, " AND qb_form_number(t.name, ?))", key);
  add(q,
      " OR d.id IN (SELECT dx.document_id FROM search_pages JOIN document_text dx ON dx.document_id = "
      "search_pages.rowid >> 24 AND dx.page = search_pages.rowid & 16777215 WHERE search_pages MATCH ?",
      grams);
  add(q, " AND qb_form_number(dx.text, ?))", key);
}

void add_search(ListQuery& q, std::string_view raw, SearchPath path) {
  std::string s = trim(raw);
  if (s.empty()) return;
  const bool indexed = path == SearchPath::Index && indexable_search(s);
  if (auto key = form_number_key(s)) {
    if (indexed) add_indexed_form_number(q, *key);
    else add_scanned_form_number(q, *key);
  } else if (indexed) {
    add_indexed_texts(q, s);
  } else {
    add_scanned_texts(q, contains_pattern(s));
  }
  for (auto& date : date_patterns(s)) add(q, " OR d.doc_date LIKE ? ESCAPE '\\'", std::move(date));
  q.sql += ")";
}

// Ties (documents added in the same second, equal titles) fall back to the
// id, so the order is the same on every call.
void add_order(ListQuery& q, const DocumentFilter& f) {
  const std::string sort = f.sort.value_or("addedAt");
  bool descending_by_default = sort == "addedAt" || sort == "docDate";
  std::string dir = f.descending.value_or(descending_by_default) ? " DESC" : " ASC";
  if (sort == "docDate") {
    q.sql += " ORDER BY d.doc_date" + dir + " NULLS LAST, d.added_at DESC, d.id DESC";
  } else if (sort == "title") {
    q.sql += " ORDER BY d.title COLLATE NOCASE" + dir + ", d.id" + dir;
  } else {
    q.sql += " ORDER BY d.added_at" + dir + ", d.id" + dir;
  }
}

}  // namespace

ListQuery build_list_query(const DocumentFilter& f, SearchPath path) {
  ListQuery q;
  q.sql = "SELECT " + std::string(kDocumentColumns) + " FROM documents d WHERE 1=1";
  if (f.category) {
    add(q, " AND (d.category = ?", *f.category);
    add(q, " OR instr(COALESCE(d.extra_categories, ''), ?) > 0)", "\"" + *f.category + "\"");
  }
  if (f.tag) {
    add(q,
        " AND EXISTS (SELECT 1 FROM document_tags dt JOIN tags t ON t.id = dt.tag_id "
        "WHERE dt.document_id = d.id AND t.name = ?)",
        *f.tag);
  }
  if (f.favorites_only) q.sql += " AND d.is_favorite = 1";
  if (f.related_condition_id) add(q, " AND d.related_condition_id = ?", *f.related_condition_id);
  if (f.missing_text) q.sql += kMissingText;
  if (f.search) add_search(q, *f.search, path);
  add_order(q, f);
  if (f.limit && *f.limit >= 1) add(q, " LIMIT ?", *f.limit);
  return q;
}

Result<Json> list_documents(Db& db, const DocumentFilter& filter) {
  SearchPath path = SearchPath::Scan;
  if (filter.search) {
    QB_ASSIGN(path, search_path_for(db, trim(*filter.search)));
  }
  if (path == SearchPath::Index && filter.limit && *filter.limit >= 1) {
    QB_ASSIGN(std::optional<Json> quick, list_documents_within(db, filter, kLimitedScanSteps));
    if (quick) return std::move(*quick);
  }
  return list_documents(db, filter, path);
}

// A term found on most pages fills a small limit from the first documents in
// order, long before the index has even listed its (many) candidates; a rarer
// one runs out of steps here and goes to the index. Either way the rows are
// the scan's.
Result<std::optional<Json>> list_documents_within(Db& db, const DocumentFilter& filter, int max_steps) {
  bool ran_out = false;
  StopWhen stop(db, [&] { return ran_out = true; }, max_steps);
  auto listed = list_documents(db, filter, SearchPath::Scan);
  if (!listed.ok() && ran_out) return std::optional<Json>();
  if (!listed.ok()) return std::move(listed).error();
  return std::optional<Json>(std::move(listed).value());
}

Result<Json> list_documents(Db& db, const DocumentFilter& filter, SearchPath path) {
  ListQuery q = build_list_query(filter, path);
  QB_ASSIGN(Stmt s, db.prepare(q.sql));
  for (size_t i = 0; i < q.params.size(); ++i) {
    std::visit([&](const auto& v) { s.bind(static_cast<int>(i + 1), v); }, q.params[i]);
  }
  std::vector<DocumentRow> rows;
  for (;;) {
    QB_ASSIGN(bool row, s.step());
    if (!row) break;
    rows.push_back(read_document_row(s));
  }
  return documents_with_tags(db, rows);
}

}  // namespace qb
