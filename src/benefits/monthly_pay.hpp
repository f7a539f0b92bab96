// The monthly VA compensation estimate: a base amount (combined rating or SMC
// level), the dependants' additions and SMC-K awards, from one rate pack.
// Pure; thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "benefits/rates_pack.hpp"

namespace qb {

struct PayInput {
  std::uint32_t combined = 0;
  bool spouse = false;
  bool spouse_aa = false;  // counts only with a spouse
  std::uint32_t children_under18 = 0;
  std::uint32_t children_school = 0;
  std::uint32_t dependent_parents = 0;
  std::string smc_level;  // empty: no SMC level
  std::uint32_t smc_k = 0;
};

struct PayBreakdown {
  std::int64_t monthly_cents = 0;
  std::int64_t base_cents = 0;
  std::string base_label;
  std::int64_t dependents_cents = 0;
  std::int64_t smc_k_cents = 0;
  bool smc_k_excluded = false;
  std::string effective;
};

// `pack` must have passed check_rates_pack.
Result<PayBreakdown> monthly_pay(const RatesPack& pack, const PayInput& input);

Json to_json(const PayBreakdown& b);

}  // namespace qb
