/*
 * Keeps the list of pinned documents as one JSON value in the meta store. Changes read the whole
 * list, alter it in memory and write it back through save_featured, which filters it with
 * retained. Listing applies similar filtering while it loads each Document, but writes nothing
 * back.
 */
#include "store/featured.hpp"

#include <algorithm>
#include <string>

#include "app/args.hpp"
#include "store/documents_store.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {
// Shared by reading and saving; under another key, a list already stored would read as empty.
constexpr std::string_view kKey = "featured_docs";

bool contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Result<bool> document_exists(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt q, db.prepare("SELECT 1 FROM documents WHERE id = ?1"));
  q.bind(1, id);
  return q.step();
}

// The ids worth keeping: each once, naming a document, at most 12.
Result<std::vector<std::int64_t>> retained(Db& db, const std::vector<std::int64_t>& ids) {
  std::vector<std::int64_t> kept;
  for (std::int64_t id : ids) {
    // The limit counts kept ids, not positions, so repeats and missing documents use up no place:
    // [5,5,9,7] with 9 gone gives [5,7].
    if (kept.size() >= kMaxFeatured) break;
    if (contains(kept, id)) continue;
    QB_ASSIGN(bool exists, document_exists(db, id));
    if (exists) kept.push_back(id);
  }
  return kept;
}
}  // namespace

std::vector<std::int64_t> parse_featured(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which is not an array and so ends
  // as an empty list.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_array()) return {};
  std::vector<std::int64_t> ids;
  for (const auto& e : j) {
    auto id = as_strict_i64(e);
    // One bad element empties the whole result: [3,"x",5] gives no ids, not [3,5].
    if (!id) return {};
    ids.push_back(*id);
  }
  return ids;
}

Result<std::vector<std::int64_t>> read_featured(Db& db) {
  QB_ASSIGN(auto text, get_meta(db, kKey));
  if (!text) return std::vector<std::int64_t>();
  return parse_featured(*text);
}

Result<std::vector<std::int64_t>> save_featured(Db& db, const std::vector<std::int64_t>& ids) {
  QB_ASSIGN(auto kept, retained(db, ids));
  QB_TRY(set_meta(db, kKey, Json(kept).dump()));
  return kept;
}

Result<std::vector<std::int64_t>> toggle_featured(Db& db, std::int64_t id) {
  // Cleaned before counting, so a pin left behind by a document deleted
  // elsewhere (phone sync) never blocks pinning a new one.
  QB_ASSIGN(auto stored, read_featured(db));
  // With 12 stored pins of which one names a deleted document, 11 remain here and a new pin fits.
  QB_ASSIGN(auto ids, retained(db, stored));
  if (contains(ids, id)) {
    ids.erase(std::find(ids.begin(), ids.end(), id));
  } else if (ids.size() >= kMaxFeatured) {
    // Returns before anything is saved, so the stored list stays as it was.
    return AppError::validation("You can feature up to 12 documents. Unpin one first.");
  } else {
    // The id is not checked here. If it names no document, save_featured drops it and the returned
    // list simply lacks it.
    ids.push_back(id);
  }
  return save_featured(db, ids);
}

Status unfeature_document(Db& db, std::int64_t id) {
  QB_ASSIGN(auto ids, read_featured(db));
  // Removes every copy of the id. The save that follows also runs when the id was not pinned.
  std::erase(ids, id);
  QB_TRY(save_featured(db, ids));
  return {};
}

Result<Json> list_featured_documents(Db& db) {
  QB_ASSIGN(auto ids, read_featured(db));
  Json out = Json::array();
  std::vector<std::int64_t> shown;
  for (std::int64_t id : ids) {
    if (shown.size() >= kMaxFeatured) break;
    if (contains(shown, id)) continue;
    auto doc = load_document(db, id);
    if (!doc.ok()) {
      // A pin whose document is gone is skipped; a failing database is not
      // hidden behind a shorter list.
      if (doc.error().kind == ErrorKind::Validation) continue;
      return std::move(doc).error();
    }
    // Recorded only after a successful load, so skipped pins do not count towards the limit.
    shown.push_back(id);
    out.push_back(std::move(doc).value());
  }
  return out;
}

}  // namespace qb
