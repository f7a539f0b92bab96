/*
 * Reads and writes single app_meta rows by key, with each function preparing and running one
 * statement. A missing row is an ordinary empty optional, kept apart from an engine failure, which
 * travels back through the Result.
 */
#include "store/meta.hpp"

namespace qb {

Result<std::optional<std::string>> get_meta(Db& db, std::string_view key) {
  QB_ASSIGN(Stmt stmt, db.prepare("SELECT value FROM app_meta WHERE key = ?1"));
  stmt.bind(1, key);
  QB_ASSIGN(bool has_row, stmt.step());
  if (!has_row) return std::optional<std::string>();
  return std::optional<std::string>(stmt.text(0));
}

Status set_meta(Db& db, std::string_view key, std::string_view value) {
  QB_ASSIGN(Stmt stmt, db.prepare("INSERT INTO app_meta (key, value) VALUES (?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
  stmt.bind(1, key).bind(2, value);
  return stmt.run();
}

Status insert_meta_if_absent(Db& db, std::string_view key, std::string_view value) {
  QB_ASSIGN(Stmt stmt, db.prepare("INSERT OR IGNORE INTO app_meta (key, value) VALUES (?1, ?2)"));
  stmt.bind(1, key).bind(2, value);
  return stmt.run();
}

Result<std::optional<std::string>> take_meta(Db& db, std::string_view key) {
  QB_ASSIGN(Stmt stmt, db.prepare("DELETE FROM app_meta WHERE key = ?1 RETURNING value"));
  stmt.bind(1, key);
  QB_ASSIGN(bool has_row, stmt.step());
  if (!has_row) return std::optional<std::string>();
  // Copy the text before stepping again, because SQLite invalidates a row's column data on the
  // next step.
  std::optional<std::string> value(stmt.text(0));
  // Stepping past the returned row runs the DELETE to completion, and a failure there is reported
  // instead of the value.
  QB_ASSIGN(bool more, stmt.step());
  (void)more;
  return value;
}

}  // namespace qb
