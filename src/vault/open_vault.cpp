#include "vault/open_vault.hpp"

#include <sqlite3.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "crypto/hex.hpp"
#include "vault/kdf.hpp"

namespace qb {

namespace {

AppError wrong_password() { return {ErrorKind::WrongPassword, "Incorrect master password.", {}}; }

// Runs one statement from a caller-owned, NUL-terminated buffer. The legacy
// sqlite3_prepare() keeps no copy of the SQL text in the statement (the _v2
// form and sqlite3_exec() do), which matters when the text holds the key.
Status run_secret_statement(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return AppError::database(sqlite3_errmsg(db));
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return AppError::database(sqlite3_errmsg(db));
  return {};
}


// Reading the schema makes SQLCipher decrypt and authenticate page 1; with
// the wrong key that is where it first fails.
bool key_fits(Db& db) {
  auto stmt = db.prepare("SELECT count(*) FROM sqlite_master");
  if (!stmt.ok()) return false;
  auto row = stmt->step();
  if (!row.ok() || !row.value()) return false;
  (void)stmt->int64(0);
  return true;
}

}  // namespace

Status apply_key_pragma(Db& db, KeyPragma pragma, const SecureBytes& key) {
  const std::string_view head = pragma == KeyPragma::Key ? "PRAGMA key = \"x'" : "PRAGMA rekey = \"x'";
  static constexpr std::string_view kTail = "'\";";
  SecureBytes sql(head.size() + 2 * key.size() + kTail.size() + 1);  // zeroed on every return
  char* p = reinterpret_cast<char*>(sql.data());
  std::memcpy(p, head.data(), head.size());
  to_hex_into(key.span(), p + head.size());
  std::memcpy(p + head.size() + 2 * key.size(), kTail.data(), kTail.size());
  // The last byte stays the zero from construction: the terminator.
  return run_secret_statement(db.raw(), p);
}

Result<Db> open_vault(const std::filesystem::path& db_path, const SecureBytes& db_key, bool verify) {
  if (db_key.size() != kHalfKeyBytes) return AppError::internal("The database key has the wrong length.");
  QB_ASSIGN(Db db, Db::open(db_path.string()));
  // First, before the key: SQLCipher logs to stderr at WARN by default, and
  // a failed HMAC check on a wrong key would otherwise print there.
  QB_TRY(db.exec("PRAGMA cipher_log_level = NONE;"));
  QB_TRY(apply_key_pragma(db, KeyPragma::Key, db_key));
  if (verify && !key_fits(db)) return wrong_password();
  QB_TRY(db.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  return db;
}

}  // namespace qb
