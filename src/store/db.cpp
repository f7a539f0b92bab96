/*
 * Wraps SQLite's connection, statements and transactions in move-only owners that release their
 * handle when destroyed. Db::open makes a connection, prepare hands out statements that borrow it,
 * and values go in through chained binds and come out by column after step() returns true. Bind
 * failures are held back and surface at the next step() or run(). A Transaction rolls back on
 * destruction unless commit() was called.
 */
#include "store/db.hpp"

#include <sqlite3.h>

#include <utility>

#include "store/document_search.hpp"

namespace qb {

namespace {
AppError engine_error(sqlite3* db) {
  // The handle is null when SQLite could not allocate it at all.
  return AppError::database(db ? sqlite3_errmsg(db) : "out of memory");
}

// qb_form_number(text, key): contains_form_number for document search;
// NULL text (an absent note) matches nothing.
void form_number_function(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Text is fetched before the byte counts below, because fetching may convert the value and
  // change its length.
  const auto* text = sqlite3_value_text(argv[0]);
  const auto* key = sqlite3_value_text(argv[1]);
  if (!text || !key) return sqlite3_result_int(ctx, 0);
  std::string_view t(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  std::string_view k(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_value_bytes(argv[1])));
  sqlite3_result_int(ctx, contains_form_number(t, k) ? 1 : 0);
}
}  // namespace

// The source is left with null handles, so its destructor finalizes nothing.
Stmt::Stmt(Stmt&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), stmt_(std::exchange(o.stmt_, nullptr)), bind_rc_(o.bind_rc_) {}

Stmt& Stmt::operator=(Stmt&& o) noexcept {
  if (this != &o) {
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = std::exchange(o.db_, nullptr);
    stmt_ = std::exchange(o.stmt_, nullptr);
    bind_rc_ = o.bind_rc_;
  }
  return *this;
}

Stmt::~Stmt() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Stmt& Stmt::bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  // Keeps the first failure only, so a chain of binds reports the one that went wrong first.
  if (rc != SQLITE_OK && bind_rc_ == SQLITE_OK) bind_rc_ = rc;
  return *this;
}

Stmt& Stmt::bind(int index, double value) {
  int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK && bind_rc_ == SQLITE_OK) bind_rc_ = rc;
  return *this;
}

Stmt& Stmt::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so callers may bind temporaries.
  int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK && bind_rc_ == SQLITE_OK) bind_rc_ = rc;
  return *this;
}

Stmt& Stmt::bind_null(int index) {
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK && bind_rc_ == SQLITE_OK) bind_rc_ = rc;
  return *this;
}

Status Stmt::bind_status() const {
  // Text comes from the saved code, since the connection's own message may belong to a later call.
  if (bind_rc_ != SQLITE_OK) return AppError::database(sqlite3_errstr(bind_rc_));
  return {};
}

Result<bool> Stmt::step() {
  // A statement with a failed bind never executes.
  QB_TRY(bind_status());
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return engine_error(db_);
}

// Steps to the end and discards any rows; for statements run for their effect.
Status Stmt::run() {
  for (;;) {
    auto r = step();
    if (!r.ok()) return std::move(r).error();
    if (!r.value()) return {};
  }
}

Stmt& Stmt::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps the old bindings, so they are cleared too; every parameter starts
  // again as NULL.
  sqlite3_clear_bindings(stmt_);
  bind_rc_ = 0;
  return *this;
}

bool Stmt::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
std::int64_t Stmt::int64(int col) const { return sqlite3_column_int64(stmt_, col); }
double Stmt::real(int col) const { return sqlite3_column_double(stmt_, col); }

std::string Stmt::text(int col) const {
  const auto* p = sqlite3_column_text(stmt_, col);
  int n = sqlite3_column_bytes(stmt_, col);
  // NULL reads as an empty string; use opt_text where the difference matters. The explicit length
  // keeps embedded zero bytes.
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::optional<std::string> Stmt::opt_text(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}

std::optional<std::int64_t> Stmt::opt_int64(int col) const {
  if (is_null(col)) return std::nullopt;
  return int64(col);
}

std::optional<double> Stmt::opt_real(int col) const {
  if (is_null(col)) return std::nullopt;
  return real(col);
}

std::vector<std::uint8_t> Stmt::blob(int col) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

Result<Db> Db::open(const std::string& path) {
  sqlite3* raw = nullptr;
  // NOMUTEX drops SQLite's per-connection locking, so callers must keep two threads from using one
  // connection at once.
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // The message lives in the handle, so it is taken before the close. SQLite usually returns a
    // handle even when opening fails, and it must still be closed.
    AppError e = engine_error(raw);
    sqlite3_close_v2(raw);
    return e;
  }
  sqlite3_extended_result_codes(raw, 0);
  rc = sqlite3_create_function_v2(raw, "qb_form_number", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                  nullptr, form_number_function, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    AppError e = engine_error(raw);
    sqlite3_close_v2(raw);
    return e;
  }
  return Db(raw);
}

Db::Db(Db&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}

Db& Db::operator=(Db&& o) noexcept {
  if (this != &o) {
    close();
    db_ = std::exchange(o.db_, nullptr);
  }
  return *this;
}

Db::~Db() { close(); }

void Db::close() {
  if (db_) {
    // The v2 close waits for statements that are still open, so a Stmt destroyed after its Db can
    // still be finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

Status Db::exec(std::string_view sql) {
  // sqlite3_exec needs zero-terminated text, which a string_view does not promise.
  std::string owned(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, owned.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    AppError e = AppError::database(err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    return e;
  }
  return {};
}

Result<Stmt> Db::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return engine_error(db_);
  return Stmt(db_, stmt);
}

std::int64_t Db::last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
int Db::changes() const { return sqlite3_changes(db_); }
std::string Db::last_error() const { return sqlite3_errmsg(db_); }

Result<Transaction> Transaction::begin(Db& db) {
  // IMMEDIATE takes the write lock now, so a busy database fails here and not halfway through the
  // writes. Transactions do not nest: SQLite refuses a BEGIN inside another.
  QB_TRY(db.exec("BEGIN IMMEDIATE"));
  // Keeps a pointer to db, which must neither move nor be destroyed while the transaction is open.
  return Transaction(&db);
}

Transaction::Transaction(Transaction&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}

Transaction::~Transaction() {
  if (db_) (void)db_->exec("ROLLBACK");
}

Status Transaction::commit() {
  // Emptied first so the destructor will not roll back as well; call commit() once per
  // transaction.
  Db* db = std::exchange(db_, nullptr);
  auto st = db->exec("COMMIT");
  // A failed COMMIT can leave the transaction open, which would block the next BEGIN. The caller
  // still gets the COMMIT error.
  if (!st.ok()) (void)db->exec("ROLLBACK");
  return st;
}

}  // namespace qb
