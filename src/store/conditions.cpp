/*
 * Stores conditions and keeps the journal's copy of their names in step. Input is trimmed and
 * checked before the database is touched, and rows are read through one shared column list. A
 * rename spans two tables, so update_condition wraps it and the flag change in one transaction,
 * which rolls back if any step returns early.
 */
#include "store/conditions.hpp"

#include <algorithm>
#include <array>

#include "app/text_util.hpp"
#include "store/record_fields.hpp"
#include "store/sql_text.hpp"

namespace qb {

namespace {

// read_condition reads these columns by position, so change both together.
constexpr const char* kColumns = "SELECT id, name, is_service_connected, va_rating, bilateral_limb FROM conditions ";
constexpr std::array<std::string_view, 4> kLimbs = {"left-arm", "right-arm", "left-leg", "right-leg"};

Condition read_condition(const Stmt& s) {
  return Condition{s.int64(0), s.text(1), s.int64(2) != 0, s.opt_int64(3), s.opt_text(4)};
}

AppError name_required() { return AppError::validation("Condition name is required."); }

// Runs inside update_condition's transaction; the two updates below must succeed or fail together.
Status rename(Db& db, std::int64_t id, const std::string& new_name) {
  // Read before the update, since the old name is needed to find the journal entries and is gone
  // afterwards.
  QB_ASSIGN(auto old_name, condition_name(db, id));
  QB_ASSIGN(Stmt update, db.prepare("UPDATE conditions SET name = ?1 WHERE id = ?2"));
  QB_TRY(update.bind(1, new_name).bind(2, id).run());
  // No old name means the id has no row, so the update above matched nothing and there are no
  // entries to move.
  if (!old_name || *old_name == new_name) return {};

  // Journal entries refer to a condition by its name as text, not by id, so no foreign key carries
  // the change.
  QB_ASSIGN(Stmt follow, db.prepare("UPDATE symptom_entries SET condition = ?1 WHERE condition = ?2"));
  return follow.bind(1, new_name).bind(2, *old_name).run();
}

}  // namespace

Json to_json(const Condition& c) {
  Json j = Json::object();
  j["id"] = c.id;
  j["name"] = c.name;
  j["isServiceConnected"] = c.is_service_connected;
  j["vaRating"] = or_null(c.va_rating);
  j["bilateralLimb"] = or_null(c.bilateral_limb);
  return j;
}

Result<std::vector<Condition>> list_conditions(Db& db) {
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "ORDER BY name COLLATE NOCASE")));
  std::vector<Condition> out;
  for (;;) {
    QB_ASSIGN(bool row, s.step());
    if (!row) return out;
    out.push_back(read_condition(s));
  }
}

Result<Condition> create_condition(Db& db, std::string_view name, bool service_connected) {
  std::string trimmed = trim(name);
  if (trimmed.empty()) return name_required();
  // The conflict clause relies on a unique name column and turns a repeated name into a no-op
  // instead of an error.
  QB_ASSIGN(Stmt insert, db.prepare("INSERT INTO conditions (name, is_service_connected) VALUES (?1, ?2) "
                                    "ON CONFLICT(name) DO NOTHING"));
  QB_TRY(insert.bind(1, trimmed).bind(2, std::int64_t{service_connected ? 1 : 0}).run());

  // Looked up by name because a skipped insert leaves last_insert_id() at some earlier row.
  QB_ASSIGN(Stmt read, db.prepare(sql_join(kColumns, "WHERE name = ?1")));
  read.bind(1, trimmed);
  QB_ASSIGN(bool found, read.step());
  if (!found) return AppError::database("the new condition could not be read back");
  return read_condition(read);
}

Status update_condition(Db& db, std::int64_t id, const std::optional<std::string>& name,
                        std::optional<bool> service_connected) {
  std::optional<std::string> new_name;
  if (name) {
    new_name = trim(*name);
    if (new_name->empty()) return name_required();
  }
  // Begins after validation, so a blank name never takes the write lock.
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  if (new_name) QB_TRY(rename(db, id, *new_name));
  if (service_connected) {
    QB_ASSIGN(Stmt s, db.prepare("UPDATE conditions SET is_service_connected = ?1 WHERE id = ?2"));
    QB_TRY(s.bind(1, std::int64_t{*service_connected ? 1 : 0}).bind(2, id).run());
  }
  return tx.commit();
}

Status set_condition_rating(Db& db, std::int64_t id, std::optional<std::int64_t> rating,
                            const std::optional<std::string>& limb) {
  // 70 passes, 75 fails the remainder test and 110 the range test. An unset rating skips the
  // checks and is stored as NULL.
  if (rating && (*rating < 0 || *rating > 100 || *rating % 10 != 0)) {
    return AppError::validation("Ratings are 0\u2013100 in steps of 10, as the VA issues them.");
  }
  if (limb && std::find(kLimbs.begin(), kLimbs.end(), *limb) == kLimbs.end()) {
    return AppError::validation("Unknown limb tag.");
  }
  // Both columns are written each time, so passing a rating without a limb clears the stored limb.
  QB_ASSIGN(Stmt s, db.prepare("UPDATE conditions SET va_rating = ?1, bilateral_limb = ?2 WHERE id = ?3"));
  QB_TRY(s.bind(1, rating).bind(2, limb).bind(3, id).run());
  // SQLite counts matched rows even when the values stay the same, so zero means the id does not
  // exist.
  if (db.changes() == 0) return AppError::validation("Condition not found.");
  return {};
}

Status delete_condition(Db& db, std::int64_t id) {
  // An id without a row is not an error here: the statement deletes nothing and still succeeds.
  QB_ASSIGN(Stmt s, db.prepare("DELETE FROM conditions WHERE id = ?1"));
  return s.bind(1, id).run();
}

Result<std::optional<std::string>> condition_name(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt s, db.prepare("SELECT name FROM conditions WHERE id = ?1"));
  s.bind(1, id);
  QB_ASSIGN(bool found, s.step());
  if (!found) return std::optional<std::string>();
  return std::optional<std::string>(s.text(0));
}

}  // namespace qb
