// The compensation rate pack in force, loaded at setup and unlock and kept in
// AppState until lock. Caller owns the Db for the duration of the call.
#pragma once

#include <memory>

#include "app/app_error.hpp"
#include "store/db.hpp"

namespace qb {

struct RatesPack;

Result<std::shared_ptr<const RatesPack>> load_rates_in_force(Db& db);

}  // namespace qb
