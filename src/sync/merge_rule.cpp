/*
 * Compares time texts to settle an incoming row, checking the tombstone before the local row.
 */
#include "sync/merge_rule.hpp"

namespace qb::sync {

bool deletion_wins(std::string_view deleted_at, std::string_view updated_at) { return deleted_at >= updated_at; }

RowDecision decide_incoming_row(std::optional<std::string_view> local, std::optional<std::string_view> tombstone,
                                std::string_view incoming) {
  if (tombstone && deletion_wins(*tombstone, incoming)) return RowDecision::KeepLocal;
  // Also reached with a tombstone, if the incoming edit is strictly later.
  if (!local) return RowDecision::Insert;
  return incoming > *local ? RowDecision::Update : RowDecision::KeepLocal;
}

}  // namespace qb::sync
