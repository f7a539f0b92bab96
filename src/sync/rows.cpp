/*
 * Turns database rows into JSON column objects for sending and inserts received ones into a
 * staging database. On the way out, read_row_cols selects type and value pairs, then swaps a local
 * foreign key id for the referenced row's sync id and adds document tags. On the way in, stage_row
 * reverses this: it looks up the sync id, sets the tags aside, inserts the columns and links the
 * tags last. Referenced rows must therefore be staged before the rows that point at them.
 */
#include "sync/rows.hpp"

#include <cmath>
#include <limits>

#include "crypto/hex.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {


// The sync_uid of the row `id` points at in `table`, if any.
Result<std::optional<std::string>> uid_by_id(Db& db, std::string_view table, std::int64_t id) {
  QB_ASSIGN(Stmt s, db_result(db.prepare("SELECT sync_uid FROM " + sql_name(table) + " WHERE id = ?1")));
  s.bind(1, id);
  QB_ASSIGN(bool row, db_result(s.step()));
  // A missing row and a row without a sync id give the same result, so the reference travels as
  // null in both cases.
  if (!row || s.is_null(0)) return std::optional<std::string>();
  return std::optional<std::string>(s.text(0));
}

std::vector<std::string_view> all_columns(const SyncedTable& t) {
  // typed_select_list and read_row_cols both walk this order, and the result positions depend on
  // it.
  std::vector<std::string_view> cols = {"sync_uid", "updated_at"};
  cols.insert(cols.end(), t.columns.begin(), t.columns.end());
  return cols;
}

// Replaces a non-negative integer foreign key by "__fk__<column>".
Status encode_foreign_key(Db& db, const ForeignKey& fk, Json& cols) {
  auto it = cols.find(std::string(fk.column));
  // A null, negative or non-integer key stays under its plain column name.
  if (it == cols.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return {};
  QB_ASSIGN(auto uid, uid_by_id(db, fk.references, it->get<std::int64_t>()));
  // The local id is removed even when no sync id was found, since it means nothing on another
  // device.
  cols.erase(it);
  cols[std::string(kFkPrefix) + std::string(fk.column)] = uid ? Json(*uid) : Json(nullptr);
  return {};
}

}  // namespace

std::string sql_name(std::string_view identifier) { return "\"" + std::string(identifier) + "\""; }

std::string typed_select_list(const SyncedTable& t, bool with_id) {
  // With the id, positions 0 and 1 hold its type and value, sync_uid takes 2 and 3, and updated_at
  // takes 4 and 5.
  std::string sql = with_id ? "typeof(id), id" : "";
  for (auto c : all_columns(t)) {
    if (!sql.empty()) sql += ", ";
    sql += "typeof(" + sql_name(c) + "), " + sql_name(c);
  }
  return sql;
}

Json typed_value(const Stmt& s, int col) {
  const std::string type = s.text(col);
  if (type == "integer") return s.int64(col + 1);
  if (type == "real") {
    double d = s.real(col + 1);
    // JSON has no form for infinity or NaN.
    return std::isfinite(d) ? Json(d) : Json(nullptr);
  }
  if (type == "text") return s.text(col + 1);
  if (type == "blob") return to_hex(s.blob(col + 1));
  return nullptr;
}

void bind_json(Stmt& s, int index, const Json& v) {
  if (v.is_string()) s.bind(index, v.get_ref<const std::string&>());
  else if (v.is_boolean()) s.bind(index, static_cast<std::int64_t>(v.get<bool>() ? 1 : 0));
  else if (v.is_number_integer() && v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) s.bind(index, static_cast<std::int64_t>(u));
    else s.bind(index, static_cast<double>(u));
  } else if (v.is_number_integer()) s.bind(index, v.get<std::int64_t>());
  else if (v.is_number()) s.bind(index, v.get<double>());
  else s.bind_null(index);
}

Result<std::optional<Json>> read_row_cols(Db& db, const SyncedTable& t, std::string_view sync_uid) {
  QB_ASSIGN(Stmt s, db_result(db.prepare("SELECT " + typed_select_list(t, true) + " FROM " + sql_name(t.name) +
                                         " WHERE sync_uid = ?1")));
  s.bind(1, sync_uid);
  QB_ASSIGN(bool found, db_result(s.step()));
  if (!found) return std::optional<Json>();
  // The local id is kept out of cols and serves only to find the tags.
  const std::int64_t id = s.int64(1);
  Json cols = Json::object();
  // Starts past the id pair and moves by two, one step for the type and one for the value.
  int col = 2;
  for (auto c : all_columns(t)) {
    cols[std::string(c)] = typed_value(s, col);
    col += 2;
  }
  if (t.foreign_key) QB_TRY(encode_foreign_key(db, *t.foreign_key, cols));
  if (t.name == "documents") {
    QB_ASSIGN(auto tags, document_tag_names(db, id));
    cols[std::string(kTagsKey)] = tags;
  }
  return std::optional<Json>(std::move(cols));
}

Result<std::vector<std::string>> document_tag_names(Db& db, std::int64_t document_id) {
  QB_ASSIGN(Stmt s, db_result(db.prepare("SELECT t.name FROM document_tags dt JOIN tags t ON t.id = dt.tag_id "
                                         "WHERE dt.document_id = ?1 ORDER BY t.name")));
  s.bind(1, document_id);
  std::vector<std::string> names;
  while (true) {
    QB_ASSIGN(bool row, db_result(s.step()));
    if (!row) break;
    names.push_back(s.text(0));
  }
  return names;
}

Status link_tag(Db& db, std::int64_t document_id, const std::string& name) {
  QB_ASSIGN(Stmt add, db_result(db.prepare("INSERT OR IGNORE INTO tags (name) VALUES (?1)")));
  QB_TRY(db_status(add.bind(1, name).run()));
  // The id is looked up rather than taken from the last insert, because an ignored insert leaves
  // that value at an earlier row.
  QB_ASSIGN(Stmt find, db_result(db.prepare("SELECT id FROM tags WHERE name = ?1")));
  find.bind(1, name);
  QB_ASSIGN(bool found, db_result(find.step()));
  if (!found) return fail("database:", "tag vanished while linking");
  QB_ASSIGN(Stmt link,
            db_result(db.prepare("INSERT OR IGNORE INTO document_tags (document_id, tag_id) VALUES (?1, ?2)")));
  return db_status(link.bind(1, document_id).bind(2, find.int64(0)).run());
}

Result<std::optional<std::int64_t>> id_by_uid(Db& db, std::string_view table, std::string_view sync_uid) {
  QB_ASSIGN(Stmt s, db_result(db.prepare("SELECT id FROM " + sql_name(table) + " WHERE sync_uid = ?1")));
  s.bind(1, sync_uid);
  QB_ASSIGN(bool row, db_result(s.step()));
  if (!row) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(s.int64(0));
}

Status stage_row(Db& staging, const SyncedTable& t, Json cols) {
  if (t.foreign_key) {
    const std::string key = std::string(kFkPrefix) + std::string(t.foreign_key->column);
    if (auto it = cols.find(key); it != cols.end()) {
      std::optional<std::int64_t> id;
      if (it->is_string()) {
        // A sync id not yet staged gives no id, and the reference is stored as NULL without an
        // error.
        QB_ASSIGN(id, id_by_uid(staging, t.foreign_key->references, it->get<std::string>()));
      }
      cols.erase(it);
      // Stored under the real column name so that the column loop below picks it up.
      cols[std::string(t.foreign_key->column)] = id ? Json(*id) : Json(nullptr);
    }
  }
  Json tags = Json::array();
  if (auto it = cols.find(std::string(kTagsKey)); it != cols.end()) {
    tags = std::move(*it);
    cols.erase(it);
  }
  std::string names, params;
  std::vector<const Json*> values;
  // The loop runs over the table's columns, not the received keys, so text from the phone is bound
  // as a value and does not enter the SQL.
  for (auto c : all_columns(t)) {
    auto it = cols.find(std::string(c));
    if (it == cols.end()) continue;
    // These pointers lead into cols, which must not change until the values are bound.
    values.push_back(&*it);
    names += (values.size() > 1 ? ", " : "") + sql_name(c);
    // Placeholders follow the count of present columns: with sync_uid and updated_at alone, params
    // becomes "?1, ?2".
    params += (values.size() > 1 ? ", ?" : "?") + std::to_string(values.size());
  }
  // SQLite does not accept an empty column list, hence the separate form.
  const std::string sql = values.empty() ? "INSERT INTO " + sql_name(t.name) + " DEFAULT VALUES"
                                         : "INSERT INTO " + sql_name(t.name) + " (" + names + ") VALUES (" + params + ")";
  QB_ASSIGN(Stmt ins, db_result(staging.prepare(sql)));
  for (std::size_t i = 0; i < values.size(); ++i) bind_json(ins, static_cast<int>(i + 1), *values[i]);
  QB_TRY(db_status(ins.run()));
  if (t.name != "documents" || !tags.is_array()) return {};
  // Read before link_tag runs, since its own inserts change the last insert id.
  const std::int64_t doc_id = staging.last_insert_id();
  for (const auto& tag : tags)
    if (tag.is_string()) QB_TRY(link_tag(staging, doc_id, tag.get<std::string>()));
  return {};
}

}  // namespace qb::sync
