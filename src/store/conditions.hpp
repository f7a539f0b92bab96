// Claimed conditions: the hub the other records point to. Plain functions
// over the borrowed connection; callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"

namespace qb {

struct Condition {
  std::int64_t id = 0;
  std::string name;
  bool is_service_connected = false;
  std::optional<std::int64_t> va_rating;
  std::optional<std::string> bilateral_limb;
};

Json to_json(const Condition& c);

// Every condition, by name ignoring case.
Result<std::vector<Condition>> list_conditions(Db& db);

// Creates the condition, or returns the one that already has this exact
// (trimmed) name without touching its flag. Empty name → validation.
Result<Condition> create_condition(Db& db, std::string_view name, bool service_connected);

// Renames and/or flags a condition in one transaction; journal entries that
// carried the old name follow a rename. An unknown id changes nothing.
Status update_condition(Db& db, std::int64_t id, const std::optional<std::string>& name,
                        std::optional<bool> service_connected);

// Writes both the rating and the limb (null clears). Bad rating or limb, or
// no such condition → validation.
Status set_condition_rating(Db& db, std::int64_t id, std::optional<std::int64_t> rating,
                            const std::optional<std::string>& limb);

// Deletes the condition; links to it are cleared by the foreign keys.
Status delete_condition(Db& db, std::int64_t id);

// The condition's name, or nullopt when the id has no row.
Result<std::optional<std::string>> condition_name(Db& db, std::int64_t id);

}  // namespace qb
