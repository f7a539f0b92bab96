// The vault's schema: the ladder of numbered migrations that builds it, the
// bootstrap that makes a new database ready for the ladder, and the runner
// that applies whatever steps a database is missing.
//
// The ladder depends on nothing but the connection, so the in-memory staging
// database used by phone sync can build the very same tables from it. None of
// this is thread-safe beyond Db itself: one caller per connection.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

// The version a database has once every migration below is applied.
inline constexpr std::uint32_t kSchemaVersion = 12;

// One rung of the ladder: the script that takes a database from
// `version - 1` to `version`, run as a single batch.
struct Migration {
  std::uint32_t version;
  std::string_view sql;
};

// Every migration, versions 2 to kSchemaVersion in ascending order. The
// scripts live for the whole program.
const std::vector<Migration>& migrations();

// Creates app_meta when absent and seeds schema_version '1' and
// auto_lock_minutes '10' without overwriting existing rows, so running it on
// an existing vault is harmless. Each statement runs on its own.
Status bootstrap(Db& db);

// Brings the database up to kSchemaVersion. Each pending step runs in its own
// transaction together with the update of schema_version; when a step fails it
// is rolled back, earlier steps stay committed and the error (kind database)
// is returned, so the next call resumes after the last good step. A missing,
// unreadable or too new schema_version fails before anything is changed.
Status migrate(Db& db);

}  // namespace qb
