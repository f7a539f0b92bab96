// bah_lookup: the monthly housing allowance for a ZIP, a pay grade and a
// dependency status, from the embedded DoD tables. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "benefits/bah_tables.hpp"

namespace qb {

// Where users are sent for areas the tables do not cover: the host of the
// official DoD allowance calculator.
inline constexpr std::string_view kDodAllowanceCalculatorHost = "www.travel.dod.mil";

inline constexpr std::string_view kBahEffective = "January 1, 2026";

struct BahResult {
  std::string mha;
  std::string mha_name;
  std::string grade;
  bool with_dependents = false;
  std::int64_t monthly_cents = 0;
};

Result<BahResult> bah_lookup(const BahTables& tables, std::string_view zip, std::string_view grade,
                             bool with_dependents);

Json to_json(const BahResult& r);

}  // namespace qb
