/*
 * Reads document rows into DocumentRow, attaches their tags to form Documents, and inserts new
 * rows. The column list and read_document_row form a pair that the lookup by id depends on. An
 * insert checks its input first, writes the row and its tags in one transaction, and then goes
 * through the same load path as a plain read.
 */
#include "store/documents_store.hpp"

#include "app/text_util.hpp"
#include "app/time_text.hpp"
#include "store/categories.hpp"
#include "store/tags.hpp"

namespace qb {

// The order is a contract with read_document_row, which reads by position: a column added or moved
// here needs the same change there.
const std::string_view kDocumentColumns =
    "d.id, d.title, d.category, d.file_blob_path, d.original_filename, d.mime_type, d.file_size, d.doc_date, "
    "d.added_at, d.notes, d.is_favorite, d.related_condition_id, d.extra_categories";

DocumentRow read_document_row(const Stmt& s) {
  DocumentRow r;
  r.id = s.int64(0);
  r.title = s.text(1);
  r.category = s.text(2);
  r.file_blob_path = s.text(3);
  r.original_filename = s.opt_text(4);
  r.mime_type = s.opt_text(5);
  r.file_size = s.opt_int64(6);
  r.doc_date = s.opt_text(7);
  r.added_at = s.text(8);
  r.notes = s.opt_text(9);
  // Stored as an integer; any nonzero value counts as true.
  r.is_favorite = s.int64(10) != 0;
  r.related_condition_id = s.opt_int64(11);
  r.extra_categories = s.opt_text(12);
  return r;
}

Result<std::optional<DocumentRow>> find_document_row(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt q, db.prepare("SELECT " + std::string(kDocumentColumns) + " FROM documents d WHERE d.id = ?1"));
  q.bind(1, id);
  QB_ASSIGN(bool found, q.step());
  // A missing row is a success holding nullopt, so callers can tell it from a database error.
  if (!found) return std::optional<DocumentRow>();
  return std::optional<DocumentRow>(read_document_row(q));
}

Result<Json> load_document(Db& db, std::int64_t id) {
  QB_ASSIGN(auto row, find_document_row(db, id));
  // list_featured_documents relies on this error's validation kind to skip pins whose document is
  // gone.
  if (!row) return AppError::validation("Document not found.");
  std::int64_t ids[] = {id};
  QB_ASSIGN(auto tags, tags_of_documents(db, ids));
  return document_json(*row, tags.front());
}

Result<Json> documents_with_tags(Db& db, const std::vector<DocumentRow>& rows) {
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (const auto& r : rows) ids.push_back(r.id);
  QB_ASSIGN(auto tags, tags_of_documents(db, ids));
  Json out = Json::array();
  // tags[i] must belong to rows[i], which is why ids is filled in row order. With no rows the
  // result is an empty array, not null.
  for (size_t i = 0; i < rows.size(); ++i) out.push_back(document_json(rows[i], tags[i]));
  return out;
}

namespace {
// Title and extras come as separate arguments because doc still holds them as typed. is_favorite
// is not named in the statement, so the column's default applies.
Result<std::int64_t> insert_row(Db& db, const NewDocument& doc, const std::string& title,
                                const std::optional<std::string>& extras, const FileColumns& file) {
  QB_ASSIGN(Stmt ins, db.prepare("INSERT INTO documents (title, category, file_blob_path, original_filename, "
                                 "mime_type, file_size, doc_date, added_at, notes, related_condition_id, "
                                 "extra_categories) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
  ins.bind(1, title).bind(2, doc.category).bind(3, file.blob_path).bind(4, file.original_filename);
  ins.bind(5, file.mime_type).bind(6, file.file_size).bind(7, doc.doc_date).bind(8, utc_timestamp_now());
  ins.bind(9, doc.notes).bind(10, doc.related_condition_id).bind(11, extras);
  QB_TRY(ins.run());
  // Taken before replace_tags runs, so that no later insert can change the value.
  return db.last_insert_id();
}
}  // namespace

Result<Json> insert_document(Db& db, const NewDocument& doc, const FileColumns& file) {
  // The trimmed title is what gets stored, and a title of blanks alone is refused. These checks
  // come before the transaction begins, so refused input writes nothing.
  std::string title = trim(doc.title);
  if (title.empty()) return AppError::validation("Title is required.");
  QB_TRY(validate_category(doc.category));
  QB_ASSIGN(auto extras, build_extra_categories(doc.category, doc.extra_categories));
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_ASSIGN(std::int64_t id, insert_row(db, doc, title, extras, file));
  // Needs the id of the new row, so it follows the insert, inside the same transaction.
  QB_TRY(replace_tags(db, id, doc.tags));
  QB_TRY(tx.commit());
  return load_document(db, id);
}

}  // namespace qb
