// Checks shared by creating and updating journal entries, so both report the
// same messages. Internal to the journal module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

// The linked condition's name; validation "Condition not found." otherwise.
Result<std::string> linked_condition_name(Db& db, std::int64_t condition_id);

// A severity, when given, is 1 to 10.
Status check_severity(const std::optional<std::int64_t>& severity);

// The trimmed description; validation "Description is required." when empty.
Result<std::string> required_description(const std::string& description);

}  // namespace qb
