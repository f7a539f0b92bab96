// Last-writer-wins between two devices' versions of one row, as a pure rule.
// Times are the `updated_at` / `deleted_at` texts compared byte by byte (ISO
// UTC stamps order that way). A deletion wins a tie; an equal edit time never
// overwrites, so two devices that agree leave each other's rows alone.
#pragma once

#include <optional>
#include <string_view>

namespace qb::sync {

// Whether a deletion at `deleted_at` beats a version of the row edited at
// `updated_at`: it does unless the edit came strictly later.
bool deletion_wins(std::string_view deleted_at, std::string_view updated_at);

enum class RowDecision {
  KeepLocal,  // ours is as new or newer, or the row was deleted here since
  Insert,     // we have no such row: take it
  Update,     // theirs is strictly newer: replace ours
};

// What to do with an incoming version edited at `incoming`, given our row's
// `updated_at` (`local`, absent when we have none) and our tombstone's
// `deleted_at` for the same row (`tombstone`, absent when we have none).
RowDecision decide_incoming_row(std::optional<std::string_view> local, std::optional<std::string_view> tombstone,
                                std::string_view incoming);

}  // namespace qb::sync
