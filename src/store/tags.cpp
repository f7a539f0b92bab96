/*
 * Stores document tags in two SQLite tables, names in tags and pairs in document_tags, and reads
 * them back. Replacing clears a document's links, links the normalised names and then deletes tags
 * left without a link; it opens no transaction itself, so a failure midway is undone only by the
 * caller's. Bulk reading goes slice by slice, and the slices share one map from document id to
 * result index.
 */
#include "store/tags.hpp"

#include <algorithm>
#include <unordered_map>

#include "store/tag_names.hpp"

namespace qb {

namespace {

// SQLite refuses statements with more parameters than its compile-time limit
// (32766 by default), so a vault with that many documents is read in slices.
constexpr size_t kIdsPerQuery = 500;

// Looks the id up by name after the insert, because an ignored insert does not change SQLite's
// last row id.
Status link_tag(Db& db, std::int64_t document_id, const std::string& name) {
  {
    QB_ASSIGN(Stmt add, db.prepare("INSERT OR IGNORE INTO tags (name) VALUES (?1)"));
    QB_TRY(add.bind(1, name).run());
  }
  QB_ASSIGN(Stmt find, db.prepare("SELECT id FROM tags WHERE name = ?1"));
  find.bind(1, name);
  QB_ASSIGN(bool found, find.step());
  if (!found) return AppError::internal("A tag vanished while it was being saved.");
  QB_ASSIGN(Stmt link, db.prepare("INSERT OR IGNORE INTO document_tags (document_id, tag_id) VALUES (?1, ?2)"));
  return link.bind(1, document_id).bind(2, find.int64(0)).run();
}

std::string placeholders(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
  return s;
}

Status read_slice(Db& db, std::span<const std::int64_t> ids,
                  const std::unordered_map<std::int64_t, size_t>& position,
                  std::vector<std::vector<std::string>>& out) {
  // Rows of different documents arrive mixed, but appending them in query order leaves each
  // document's own list sorted by name.
  QB_ASSIGN(Stmt q, db.prepare("SELECT dt.document_id, t.name FROM document_tags dt JOIN tags t ON t.id = dt.tag_id "
                               "WHERE dt.document_id IN (" + placeholders(ids.size()) +
                               ") ORDER BY t.name COLLATE NOCASE, t.name"));
  // SQLite numbers parameters from 1, hence i + 1.
  for (size_t i = 0; i < ids.size(); ++i) q.bind(static_cast<int>(i + 1), ids[i]);
  for (;;) {
    QB_ASSIGN(bool row, q.step());
    if (!row) return {};
    auto it = position.find(q.int64(0));
    if (it != position.end()) out[it->second].push_back(q.text(1));
  }
}

}  // namespace

Status replace_tags(Db& db, std::int64_t document_id, const std::vector<std::string>& names) {
  {
    QB_ASSIGN(Stmt clear, db.prepare("DELETE FROM document_tags WHERE document_id = ?1"));
    QB_TRY(clear.bind(1, document_id).run());
  }
  for (const auto& name : normalise_tags(names)) QB_TRY(link_tag(db, document_id, name));
  return db.exec("DELETE FROM tags WHERE id NOT IN (SELECT DISTINCT tag_id FROM document_tags)");
}

Result<std::vector<std::vector<std::string>>> tags_of_documents(Db& db, std::span<const std::int64_t> ids) {
  std::vector<std::vector<std::string>> out(ids.size());
  std::unordered_map<std::int64_t, size_t> position;
  position.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) position.emplace(ids[i], i);
  // With 1200 ids the slices hold 500, 500 and 200, and a document without tags keeps its empty
  // list.
  for (size_t start = 0; start < ids.size(); start += kIdsPerQuery) {
    QB_TRY(read_slice(db, ids.subspan(start, std::min(kIdsPerQuery, ids.size() - start)), position, out));
  }
  return out;
}

Result<Json> list_tags(Db& db) {
  // The left join keeps unused tags, and counting dt.document_id skips its NULL there, giving 0
  // where COUNT(*) would give 1.
  QB_ASSIGN(Stmt q, db.prepare("SELECT t.id, t.name, COUNT(dt.document_id) FROM tags t "
                               "LEFT JOIN document_tags dt ON dt.tag_id = t.id "
                               "GROUP BY t.id ORDER BY t.name COLLATE NOCASE, t.name"));
  Json out = Json::array();
  for (;;) {
    QB_ASSIGN(bool row, q.step());
    if (!row) return out;
    Json tag = Json::object();
    tag["id"] = q.int64(0);
    tag["name"] = q.text(1);
    tag["count"] = q.int64(2);
    out.push_back(std::move(tag));
  }
}

}  // namespace qb

