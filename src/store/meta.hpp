// Access to app_meta, the key/value table inside the vault that holds the
// schema version and the vault's settings and small JSON documents. Every
// value is text. Functions borrow the connection for one call; not
// thread-safe beyond what Db is (callers hold the AppState lock).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

// The value stored under `key`, or nullopt when there is no row.
// Engine failures (for example no app_meta table) come back as kind database.
Result<std::optional<std::string>> get_meta(Db& db, std::string_view key);

// Inserts or replaces the value under `key` in a single statement, so a
// concurrent reader never sees the key missing.
Status set_meta(Db& db, std::string_view key, std::string_view value);

// Writes `value` only when `key` has no row yet; an existing value is kept.
// Meant for bootstrap, which must not reset a user's settings when re-run.
Status insert_meta_if_absent(Db& db, std::string_view key, std::string_view value);

// The value under `key`, removed in the same transaction, or nullopt when
// there was none: a value that must be handed out once.
Result<std::optional<std::string>> take_meta(Db& db, std::string_view key);

}  // namespace qb
