// Rows as they travel: a `cols` object holding sync_uid, updated_at and the
// carried columns; a foreign key as "__fk__<column>" with the referenced row's
// sync_uid (the local id never travels); a document's tag names under
// "__tags__". Also the SQL <-> JSON value rules both ways. Functions take the
// connection they work on; not thread-safe beyond that connection's owner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "sync/synced_tables.hpp"

namespace qb::sync {

inline constexpr std::string_view kFkPrefix = "__fk__";
inline constexpr std::string_view kTagsKey = "__tags__";

// `typeof("c"), "c"` for sync_uid, updated_at and each carried column, so a
// reader sees each value's storage class next to the value.
std::string typed_select_list(const SyncedTable& t, bool with_id = false);
// The value at `col + 1`, converted by the storage class named at `col`:
// integer -> number, finite real -> number (else null), text -> string,
// blob -> lower-case hex, null -> null.
Json typed_value(const Stmt& s, int col);
// JSON -> SQL: string -> text; integer within int64 -> integer, larger -> real;
// other numbers -> real; booleans -> 1/0; null, arrays, objects -> NULL.
void bind_json(Stmt& s, int index, const Json& v);

// The `cols` of the row with this sync_uid, or nullopt when it is gone.
// Failures: "database: <error>".
Result<std::optional<Json>> read_row_cols(Db& db, const SyncedTable& t, std::string_view sync_uid);

// Inserts a received row into the staging database, resolving "__fk__" keys
// against rows staged before it and linking "__tags__" for documents. Keys
// that are not carried columns are ignored. Failures: "database: <error>".
Status stage_row(Db& staging, const SyncedTable& t, Json cols);

// The tag names of a document by its id, in name order.
Result<std::vector<std::string>> document_tag_names(Db& db, std::int64_t document_id);
// Links a document to a tag by name, creating the tag when missing.
Status link_tag(Db& db, std::int64_t document_id, const std::string& name);
// The id of the row with this sync_uid in `table`, if any.
Result<std::optional<std::int64_t>> id_by_uid(Db& db, std::string_view table, std::string_view sync_uid);

// `"name"` — identifiers here come only from the fixed table list.
std::string sql_name(std::string_view identifier);

}  // namespace qb::sync
