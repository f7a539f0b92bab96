#include "store/search_index.hpp"

#include <array>
#include <vector>

#include "store/meta.hpp"

namespace qb {

namespace {

constexpr std::string_view kReadyKey = "search_index";
// Changing a table or trigger below means a new value here: a vault indexed
// in the older format is then rebuilt at its next unlock.
constexpr std::string_view kFormat = "trigram-2";

// The texts go in through SQLite's lower(), which folds ASCII letters only,
// exactly as LIKE compares them, and the tokenizer keeps case: a phrase match
// is then precisely LIKE's "contains", so no candidate needs checking.
#define QB_TRIGRAM "tokenize='trigram case_sensitive 1', content='', contentless_delete=1"

// A text as LIKE sees it, ready for the index: LIKE stops reading at a NUL
// inside a value, so the index holds only what comes before one.
#define QB_LIKE_TEXT(x) \
  "lower(CASE WHEN instr(" x ", char(0)) > 0 THEN substr(" x ", 1, instr(" x ", char(0)) - 1) ELSE " x " END)"

// A page row's key fits only for an integer page in 0..2^24-1 of a document
// id below 2^39 (the product then stays below 2^63).
#define QB_PAGE_FITS(r)                                                                                      \
  "(typeof(" r ".page) = 'integer' AND " r ".page BETWEEN 0 AND 16777215 AND typeof(" r ".document_id) = " \
  "'integer' AND " r ".document_id BETWEEN 0 AND 549755813887)"
#define QB_PAGE_KEY(r) r ".document_id * 16777216 + " r ".page"

// What an insert and an update trigger both do with the new row. A page whose
// key does not fit is left out and clears the ready mark, so searches scan.
#define QB_INDEX_NEW_DOCUMENT                                                                          \
  "INSERT OR REPLACE INTO search_documents (rowid, title, notes) VALUES (NEW.id, " QB_LIKE_TEXT("NEW.title") \
  ", " QB_LIKE_TEXT("NEW.notes") ");"
#define QB_INDEX_NEW_TAG \
  "INSERT OR REPLACE INTO search_tags (rowid, name) VALUES (NEW.id, " QB_LIKE_TEXT("NEW.name") ");"
#define QB_INDEX_NEW_PAGE                                                                                 \
  "INSERT OR REPLACE INTO search_pages (rowid, text) SELECT " QB_PAGE_KEY("NEW") ", " QB_LIKE_TEXT("NEW.text") \
  " WHERE " QB_PAGE_FITS("NEW") ";\n  DELETE FROM app_meta WHERE key = 'search_index' AND NOT " QB_PAGE_FITS("NEW") ";"

constexpr std::string_view kCreate = R"sql(
CREATE VIRTUAL TABLE search_documents USING fts5(title, notes, )sql" QB_TRIGRAM R"sql();
CREATE VIRTUAL TABLE search_tags USING fts5(name, )sql" QB_TRIGRAM R"sql();
CREATE VIRTUAL TABLE search_pages USING fts5(text, )sql" QB_TRIGRAM R"sql();

CREATE TRIGGER search_documents_insert AFTER INSERT ON documents BEGIN
  )sql" QB_INDEX_NEW_DOCUMENT R"sql(
END;
CREATE TRIGGER search_documents_update AFTER UPDATE OF id, title, notes ON documents BEGIN
  DELETE FROM search_documents WHERE rowid = OLD.id;
  )sql" QB_INDEX_NEW_DOCUMENT R"sql(
END;
CREATE TRIGGER search_documents_delete AFTER DELETE ON documents BEGIN
  DELETE FROM search_documents WHERE rowid = OLD.id;
END;

CREATE TRIGGER search_tags_insert AFTER INSERT ON tags BEGIN
  )sql" QB_INDEX_NEW_TAG R"sql(
END;
CREATE TRIGGER search_tags_update AFTER UPDATE OF id, name ON tags BEGIN
  DELETE FROM search_tags WHERE rowid = OLD.id;
  )sql" QB_INDEX_NEW_TAG R"sql(
END;
CREATE TRIGGER search_tags_delete AFTER DELETE ON tags BEGIN
  DELETE FROM search_tags WHERE rowid = OLD.id;
END;

CREATE TRIGGER search_pages_insert AFTER INSERT ON document_text BEGIN
  )sql" QB_INDEX_NEW_PAGE R"sql(
END;
CREATE TRIGGER search_pages_update AFTER UPDATE ON document_text BEGIN
  DELETE FROM search_pages WHERE rowid = )sql" QB_PAGE_KEY("OLD") R"sql( AND )sql" QB_PAGE_FITS("OLD") R"sql(;
  )sql" QB_INDEX_NEW_PAGE R"sql(
END;
CREATE TRIGGER search_pages_delete AFTER DELETE ON document_text BEGIN
  DELETE FROM search_pages WHERE rowid = )sql" QB_PAGE_KEY("OLD") R"sql( AND )sql" QB_PAGE_FITS("OLD") R"sql(;
END;
)sql";

constexpr std::array<std::string_view, 3> kTables = {"search_documents", "search_tags", "search_pages"};
constexpr std::array<std::string_view, 9> kTriggers = {
    "search_documents_insert", "search_documents_update", "search_documents_delete",
    "search_tags_insert",      "search_tags_update",      "search_tags_delete",
    "search_pages_insert",     "search_pages_update",     "search_pages_delete",
};

Result<bool> all_objects_present(Db& db) {
  QB_ASSIGN(Stmt s, db.prepare("SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name IN "
                               "('search_documents', 'search_tags', 'search_pages')) OR (type = 'trigger' "
                               "AND tbl_name IN ('documents', 'tags', 'document_text') AND name LIKE 'search\\_%' "
                               "ESCAPE '\\')"));
  QB_ASSIGN(bool row, s.step());
  return row && s.int64(0) == static_cast<std::int64_t>(kTables.size() + kTriggers.size());
}

Status drop_objects(Db& db) {
  for (auto name : kTriggers) QB_TRY(db.exec("DROP TRIGGER IF EXISTS " + std::string(name)));
  for (auto name : kTables) QB_TRY(db.exec("DROP TABLE IF EXISTS " + std::string(name)));
  return {};
}

// Tables of an index being replaced are renamed to this prefix and a number,
// then emptied and dropped a little at a time (drop_retired_search_index).
constexpr std::string_view kRetiredPrefix = "search_retired_";

Result<std::vector<std::string>> table_names(Db& db, std::string_view sql) {
  QB_ASSIGN(Stmt s, db.prepare(sql));
  std::vector<std::string> names;
  for (;;) {
    QB_ASSIGN(bool row, s.step());
    if (!row) return names;
    names.push_back(s.text(0));
  }
}

// The index tables themselves (not the tables FTS5 keeps their data in) that
// were retired and not yet dropped, oldest first.
Result<std::vector<std::string>> retired_tables(Db& db) {
  return table_names(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'search\\_retired\\_%' "
                     "ESCAPE '\\' AND sql LIKE 'CREATE VIRTUAL TABLE%' ORDER BY rootpage, name");
}

// Moves the present index tables out of the way under fresh names: a rename
// touches the schema only, where dropping them frees every page they hold
// (seconds for a large index, all of it before the vault could open).
Status retire_objects(Db& db) {
  for (auto name : kTriggers) QB_TRY(db.exec("DROP TRIGGER IF EXISTS " + std::string(name)));
  QB_ASSIGN(auto present, table_names(db,
                                      "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                                      "('search_documents', 'search_tags', 'search_pages')"));
  QB_ASSIGN(Stmt taken, db.prepare("SELECT count(*) FROM sqlite_master WHERE name = ?1 OR name LIKE ?1 || '\\_%' "
                                   "ESCAPE '\\'"));
  int n = 0;
  for (const auto& table : present) {
    std::string to;
    for (;;) {
      to = std::string(kRetiredPrefix) + std::to_string(++n);
      taken.reset().bind(1, to);
      QB_ASSIGN(bool row, taken.step());
      if (row && taken.int64(0) == 0) break;
    }
    taken.reset();  // no statement may still be reading the schema it changes
    QB_TRY(db.exec("ALTER TABLE \"" + table + "\" RENAME TO \"" + to + "\""));
  }
  return {};
}

// Deletes up to `rows` rows of the first non-empty table FTS5 keeps `table`'s
// data in; false when they are all empty. What FTS5 reads to open the table,
// and so to drop it, stays: its configuration, and the first rows of its
// data (the averages and the structure record, ids up to 10).
Result<bool> empty_some(Db& db, const std::string& table, int rows) {
  struct Part {
    std::string_view suffix, key, keep;
  };
  constexpr Part kParts[] = {{"_data", "id", " WHERE id > 10"}, {"_idx", "(segid, term)", ""},
                             {"_docsize", "id", ""}, {"_content", "id", ""}};
  for (const auto& part : kParts) {
    const std::string shadow = "\"" + table + std::string(part.suffix) + "\"";
    QB_ASSIGN(Stmt exists, db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    QB_ASSIGN(bool present, exists.bind(1, table + std::string(part.suffix)).step());
    if (!present) continue;
    const std::string key(part.key);
    QB_ASSIGN(Stmt del, db.prepare("DELETE FROM " + shadow + " WHERE " + key + " IN (SELECT " + key + " FROM " +
                                   shadow + std::string(part.keep) + " LIMIT ?1)"));
    QB_TRY(del.bind(1, rows).run());
    if (db.changes() > 0) return true;
  }
  return false;
}

// The rows after `at` of the current stage, in key order.
constexpr std::array<std::string_view, 3> kStageRows = {
    "SELECT id, 0, " QB_LIKE_TEXT("title") ", " QB_LIKE_TEXT("notes") ", 1 FROM documents WHERE id > ?1 ORDER BY id LIMIT ?3",
    "SELECT id, 0, " QB_LIKE_TEXT("name") ", NULL, 1 FROM tags WHERE id > ?1 ORDER BY id LIMIT ?3",
    "SELECT document_id, page, " QB_LIKE_TEXT("text") ", NULL, " QB_PAGE_FITS("document_text")
    " FROM document_text WHERE (document_id, page) > (?1, ?2) ORDER BY document_id, page LIMIT ?3",
};
static_assert(kSearchFillDone == kStageRows.size());
constexpr std::array<std::string_view, 3> kStageInsert = {
    "INSERT OR REPLACE INTO search_documents (rowid, title, notes) VALUES (?1, ?2, ?3)",
    "INSERT OR REPLACE INTO search_tags (rowid, name) VALUES (?1, ?2)",
    "INSERT OR REPLACE INTO search_pages (rowid, text) VALUES (?1, ?2)",
};

// One batch of the current stage; false once the stage has no rows left.
Result<bool> fill_batch(Db& db, SearchIndexFill& at, int max_rows, BatchUntil until, bool& unindexable) {
  const auto stage = static_cast<size_t>(at.stage);
  QB_ASSIGN(Stmt rows, db.prepare(kStageRows[stage]));
  rows.bind(1, at.last_id).bind(2, at.last_page).bind(3, max_rows);
  QB_ASSIGN(Stmt ins, db.prepare(kStageInsert[stage]));
  int seen = 0;
  for (;;) {
    QB_ASSIGN(bool row, rows.step());
    if (!row) break;
    ++seen;
    at.last_id = rows.int64(0);
    at.last_page = rows.int64(1);
    std::int64_t key = at.last_id;
    if (rows.int64(4) == 0) {
      unindexable = true;
      return false;
    }
    if (stage == 2) key = at.last_id * kSearchPageSpan + at.last_page;
    ins.reset().bind(1, key).bind(2, rows.opt_text(2));
    if (stage == 0) ins.bind(3, rows.opt_text(3));
    QB_TRY(ins.run());
    if (seen < max_rows && BatchClock::now() >= until) return true;  // more another time
  }
  return seen == max_rows;
}

}  // namespace

Result<bool> search_index_ready(Db& db) {
  QB_ASSIGN(std::optional<std::string> marker, get_meta(db, kReadyKey));
  return marker && *marker == kFormat;
}

bool indexable_search(std::string_view search) {
  if (search.find('\0') != std::string_view::npos) return false;
  size_t chars = 0;
  for (unsigned char c : search)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= 3;
}

Result<SearchPath> search_path_for(Db& db, std::string_view text) {
  if (!indexable_search(text)) return SearchPath::Scan;
  QB_ASSIGN(bool ready, search_index_ready(db));
  return ready ? SearchPath::Index : SearchPath::Scan;
}

std::string search_phrase(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out + "\"";
}

namespace {
// Replaces whatever index is there with empty new tables, the old ones
// retired (or, with `drop`, dropped at once), in one transaction.
Status remake_objects(Db& db, bool drop) {
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_ASSIGN(Stmt unmark, db.prepare("DELETE FROM app_meta WHERE key = ?1"));
  QB_TRY(unmark.bind(1, kReadyKey).run());
  QB_TRY(drop ? drop_objects(db) : retire_objects(db));
  QB_TRY(db.exec(kCreate));
  return tx.commit();
}
}  // namespace

Result<bool> prepare_search_index(Db& db) {
  QB_ASSIGN(bool present, all_objects_present(db));
  QB_ASSIGN(bool marked, search_index_ready(db));
  if (present && marked) return true;
  // A table that cannot be renamed (its module refuses) is dropped as before.
  if (!remake_objects(db, /*drop=*/false).ok()) QB_TRY(remake_objects(db, /*drop=*/true));
  return false;
}

Result<bool> retired_search_index_left(Db& db) {
  QB_ASSIGN(auto retired, retired_tables(db));
  return !retired.empty();
}

Result<bool> drop_retired_search_index(Db& db, BatchUntil until) {
  QB_ASSIGN(auto retired, retired_tables(db));
  if (retired.empty()) return false;
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  bool emptied = true;
  do {
    // Tables not laid out as FTS5 lays them out are simply dropped below.
    auto deleted = empty_some(db, retired.front(), 64);
    emptied = !deleted.ok() || !deleted.value();
  } while (!emptied && BatchClock::now() < until);
  // Once its data is gone, dropping the table costs next to nothing.
  if (emptied) QB_TRY(db.exec("DROP TABLE \"" + retired.front() + "\""));
  QB_TRY(tx.commit());
  return !emptied || retired.size() > 1;
}

Result<FillProgress> fill_search_index(Db& db, SearchIndexFill& at, int max_rows, BatchUntil until) {
  if (at.stage >= static_cast<int>(kStageRows.size())) return FillProgress::Done;
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  bool unindexable = false;
  QB_ASSIGN(bool more, fill_batch(db, at, max_rows, until, unindexable));
  if (unindexable) return FillProgress::Unindexable;  // rolls back; searches keep scanning
  if (!more) at = SearchIndexFill{at.stage + 1, -1, -1};
  const bool done = at.stage >= static_cast<int>(kStageRows.size());
  if (done) QB_TRY(set_meta(db, kReadyKey, kFormat));
  QB_TRY(tx.commit());
  return done ? FillProgress::Done : FillProgress::More;
}

Status build_search_index(Db& db) {
  QB_ASSIGN(bool ready, prepare_search_index(db));
  for (;;) {
    // A replaced index that cannot be dropped takes space, nothing more.
    auto more = drop_retired_search_index(db);
    if (!more.ok() || !more.value()) break;
  }
  if (ready) return {};
  SearchIndexFill at;
  for (;;) {
    QB_ASSIGN(FillProgress p, fill_search_index(db, at, 2000));
    if (p != FillProgress::More) return {};
  }
}

Status drop_search_index(Db& db) {
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_ASSIGN(Stmt unmark, db.prepare("DELETE FROM app_meta WHERE key = ?1"));
  QB_TRY(unmark.bind(1, kReadyKey).run());
  QB_TRY(drop_objects(db));
  return tx.commit();
}

}  // namespace qb
