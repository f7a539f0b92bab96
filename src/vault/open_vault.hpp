// Opening vault.db with the database half of the derived key. The key is
// handed to SQLCipher in raw form, so SQLCipher runs no password derivation
// of its own (ours already cost 64 MiB and three passes), and every other
// cipher setting stays at the SQLCipher 4 defaults that make up the file
// format. Thread-safe as a function; the Db it returns is not.
#pragma once

#include <filesystem>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"
#include "store/db.hpp"

namespace qb {

// Opens (creating when absent) the database at `db_path`, keys it with the
// 32-byte `db_key`, and when `verify` is set proves the key by reading the
// schema. Returns the connection with foreign keys on and the WAL journal.
//   - open fails, or the key is not 32 bytes: AppError database/internal;
//   - with `verify`, the key does not fit the file (or the file is not a
//     database at all): AppError wrongPassword "Incorrect master password.";
//   - the foreign-key or journal pragmas fail: AppError database.
// Setup opens its new, empty file with `verify` off; every re-open of an
// existing vault has it on. On failure no connection is left open. Turns
// SQLCipher's own logging off for the whole process, so that a wrong key
// never prints page or HMAC diagnostics to standard error.
Result<Db> open_vault(const std::filesystem::path& db_path, const SecureBytes& db_key, bool verify);

enum class KeyPragma { Key, Rekey };
// Runs PRAGMA key or rekey with `key` as hex. The statement text lives only
// in a buffer that zeroes itself, and is prepared the legacy way, so SQLite
// keeps no copy of it.
Status apply_key_pragma(Db& db, KeyPragma pragma, const SecureBytes& key);

}  // namespace qb
