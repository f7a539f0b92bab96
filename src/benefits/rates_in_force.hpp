// The compensation rate pack in force: the pack stored in the vault (app_meta
// "rates_va": hex signature, a line feed, the JSON bytes as signed) when it
// still verifies and validates, else the built-in pack. Loaded at setup and
// unlock and kept in AppState until lock. Caller owns the Db for the call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "app/app_error.hpp"
#include "benefits/rates_pack.hpp"
#include "store/db.hpp"

namespace qb {

// The stored pack when it passes every check a new pack must pass; nullopt
// when none is stored or it no longer does. Only a failure to read the vault
// is an error.
Result<std::optional<RatesPack>> read_stored_pack(Db& db);

// The stored pack, falling back to the built-in one on any failure: an
// unreadable pack must never keep the owner out of the vault.
Result<std::shared_ptr<const RatesPack>> load_rates_in_force(Db& db);

// Stores a verified pack in the stored form. Fails with "Rate pack is not
// UTF-8." before writing when the JSON bytes are not valid UTF-8.
Status store_rates_pack(Db& db, std::span<const std::uint8_t> json, std::span<const std::uint8_t> sig);

// Dates compare as bytes; a proper prefix is smaller.
inline bool is_newer_date(std::string_view candidate, std::string_view in_force) { return candidate > in_force; }

}  // namespace qb
