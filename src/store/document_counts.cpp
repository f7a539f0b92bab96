/*
 * Counts documents with one SQL query for the total, and by reading the category columns of each
 * row for the tally per category, since one document can add to several categories.
 */
#include "store/document_counts.hpp"

#include <map>

#include "store/categories.hpp"

namespace qb {

Result<std::int64_t> document_count(Db& db) {
  QB_ASSIGN(Stmt q, db.prepare("SELECT COUNT(*) FROM documents"));
  QB_ASSIGN(bool row, q.step());
  return row ? q.int64(0) : std::int64_t{0};
}

namespace {
Json category_count(std::string_view name, std::int64_t count) {
  Json j = Json::object();
  j["category"] = name;
  j["count"] = count;
  return j;
}
}  // namespace

Result<Json> category_counts(Db& db) {
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::int64_t, std::less<>> counts;
  QB_ASSIGN(Stmt q, db.prepare("SELECT category, extra_categories FROM documents"));
  for (;;) {
    QB_ASSIGN(bool row, q.step());
    if (!row) break;
    // document_categories lists each category once, so a document is never
    // counted twice in one category.
    for (auto& name : document_categories(q.text(0), q.opt_text(1))) ++counts[std::move(name)];
  }
  Json out = Json::array();
  for (std::string_view name : kCategories) {
    auto it = counts.find(name);
    if (it == counts.end()) continue;
    out.push_back(category_count(name, it->second));
    // Erasing the known names as they are written leaves only unlisted ones for the last loop, so
    // no category appears twice.
    counts.erase(it);
  }
  for (const auto& [name, count] : counts) out.push_back(category_count(name, count));
  return out;
}

}  // namespace qb
