#include "store/documents_update.hpp"

#include "app/text_util.hpp"
#include "store/categories.hpp"
#include "store/documents_store.hpp"
#include "store/tag_names.hpp"
#include "store/tags.hpp"

namespace qb {

namespace {

// The patch with every value it will write worked out.
struct CheckedPatch {
  std::optional<std::string> title;
  std::optional<std::string> category;
  Clearable<std::string> extra_categories;  // outer nullopt: leave alone
};

// Title and primary category need no database, so they are checked before
// anything is read.
Result<CheckedPatch> check_fields(const DocumentUpdate& p) {
  CheckedPatch c;
  if (p.title) {
    c.title = trim(*p.title);
    if (c.title->empty()) return AppError::validation("Title is required.");
  }
  if (p.category) QB_TRY(validate_category(*p.category));
  c.category = p.category;
  return c;
}

// A new primary leaves the extras; new extras replace the stored ones. Either
// way the stored form is rebuilt against the primary the document will have.
Status check_categories(Db& db, std::int64_t id, const DocumentUpdate& p, CheckedPatch& c) {
  if (!p.category && !p.extra_categories) return {};
  QB_ASSIGN(Stmt q, db.prepare("SELECT category, extra_categories FROM documents WHERE id = ?1"));
  q.bind(1, id);
  QB_ASSIGN(bool found, q.step());
  if (!found) return AppError::validation("Document not found.");
  std::string primary = p.category.value_or(q.text(0));
  std::vector<std::string> candidates =
      p.extra_categories ? *p.extra_categories : document_categories(primary, q.opt_text(1));
  QB_ASSIGN(auto extras, build_extra_categories(primary, candidates));
  c.extra_categories.emplace(std::move(extras));
  return {};
}

// One column of one document; the update trigger moves updated_at.
template <class T>
Status set_column(Db& db, std::string_view column, std::int64_t id, const T& value) {
  QB_ASSIGN(Stmt u, db.prepare("UPDATE documents SET " + std::string(column) + " = ?1 WHERE id = ?2"));
  return u.bind(1, value).bind(2, id).run();
}

Status write_patch(Db& db, std::int64_t id, const DocumentUpdate& p, const CheckedPatch& c) {
  if (c.title) QB_TRY(set_column(db, "title", id, *c.title));
  if (c.category) QB_TRY(set_column(db, "category", id, *c.category));
  if (c.extra_categories) QB_TRY(set_column(db, "extra_categories", id, *c.extra_categories));
  if (p.doc_date) QB_TRY(set_column(db, "doc_date", id, *p.doc_date));
  if (p.notes) QB_TRY(set_column(db, "notes", id, *p.notes));
  if (p.related_condition_id) QB_TRY(set_column(db, "related_condition_id", id, *p.related_condition_id));
  if (p.is_favorite) QB_TRY(set_column(db, "is_favorite", id, std::int64_t{*p.is_favorite ? 1 : 0}));
  return {};
}

Status require_document(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt q, db.prepare("SELECT 1 FROM documents WHERE id = ?1"));
  q.bind(1, id);
  QB_ASSIGN(bool found, q.step());
  if (!found) return AppError::validation("Document not found.");
  return {};
}

}  // namespace

Result<Json> update_document(Db& db, std::int64_t id, const DocumentUpdate& patch) {
  QB_ASSIGN(CheckedPatch checked, check_fields(patch));
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_TRY(check_categories(db, id, patch, checked));
  QB_TRY(write_patch(db, id, patch, checked));
  QB_ASSIGN(Json doc, load_document(db, id));
  QB_TRY(tx.commit());
  return doc;
}

Result<Json> set_document_tags(Db& db, std::int64_t id, const std::vector<std::string>& tags) {
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_TRY(require_document(db, id));
  QB_TRY(replace_tags(db, id, tags));
  {
    QB_ASSIGN(Stmt touch, db.prepare("UPDATE documents SET is_favorite = is_favorite WHERE id = ?1"));
    QB_TRY(touch.bind(1, id).run());
  }
  QB_TRY(tx.commit());
  return Json(normalise_tags(tags));
}

}  // namespace qb
