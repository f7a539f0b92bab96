// The checks every row and tombstone from a phone passes before anything of
// the exchange reaches the vault: a row that would be refused later (a file
// path outside the store, a clock set to the year 9999, a value of the wrong
// kind) must not be committed first and refused after. Stateless; thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "sync/messages.hpp"
#include "sync/synced_tables.hpp"

namespace qb::sync {

// Longest text accepted in any carried column, and in a tag name.
inline constexpr std::size_t kMaxTextBytes = 1'000'000;
inline constexpr std::size_t kMaxTagBytes = 200;

// 32 lower-case hexadecimal digits.
bool is_sync_uid(std::string_view text);
// YYYY-MM-DDTHH:MM:SS.mmmZ with digits where the form has them.
bool is_sync_time(std::string_view text);

// The latest `updated_at` / `deleted_at` taken from a peer: one day after
// `now`, as sync time text (the last millisecond of that second).
std::string latest_sync_time(std::chrono::system_clock::time_point now);

// Refuses a received row whose sync id, time, file path, tags or any carried
// value is not what this table holds: "refused <table> row <uid>: <reason>".
Status check_row(const SyncedTable& t, const Json& cols, std::string_view latest);

// The same for a tombstone naming a synced table (others are ignored later).
Status check_tombstone(const Tombstone& t, std::string_view latest);

}  // namespace qb::sync
