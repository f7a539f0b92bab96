// The six tables that travel between devices, in the order rows are sent and
// merged (conditions first, so rows pointing at them find them), with the
// entity type their tombstones carry, the columns that travel, the foreign
// key and the column naming a stored file. Constant data; thread-safe.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace qb::sync {

struct ForeignKey {
  std::string_view column;
  std::string_view references;  // table whose `id` the column holds
};

struct SyncedTable {
  std::string_view name;
  std::string_view entity_type;
  std::span<const std::string_view> columns;  // carried, besides sync_uid and updated_at
  std::optional<ForeignKey> foreign_key;
  std::optional<std::string_view> file_column;
};

std::span<const SyncedTable> synced_tables();
const SyncedTable* synced_table(std::string_view name);
const SyncedTable* table_for_entity(std::string_view entity_type);

}  // namespace qb::sync
