// A compensation rate pack: the published VA monthly rates for one effective
// date, in whole cents. The built-in pack is a process-wide constant; other
// packs are decoded from signed JSON. Immutable once built; thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"

namespace qb {

struct PackRow {
  std::int64_t rating = 0;
  std::int64_t alone = 0;
  std::int64_t spouse = 0;
  std::int64_t child_alone = 0;
  std::int64_t child_spouse = 0;
  std::int64_t parent_add = 0;
  std::int64_t addl_child_u18 = 0;
  std::int64_t addl_child_school = 0;
  std::int64_t spouse_aa = 0;
};

struct PackSmc {
  std::string code;  // compared exactly, case-sensitively
  std::int64_t cents = 0;
  bool k_ok = false;  // SMC-K awards are paid on top of this level
};

struct RatesPack {
  std::string kind;
  std::uint64_t schema = 0;
  std::string effective_date;  // YYYY-MM-DD
  std::string effective_label;
  std::int64_t r10 = 0;
  std::int64_t r20 = 0;
  std::int64_t smc_k = 0;
  std::vector<PackRow> rows;  // 30 % to 100 %, indexed by rating / 10 - 3, once validated
  std::vector<PackSmc> smc_levels;
};

inline constexpr std::string_view kBuiltinRatesDate = "2025-12-01";

// The pack compiled into the program.
const std::shared_ptr<const RatesPack>& builtin_rates_pack();

// Reads the JSON bytes of a pack: every key present with the right JSON type.
// Any failure is "Malformed rate-pack JSON.".
Result<RatesPack> decode_rates_pack(std::string_view json);

// The content checks every accepted pack passes, after decoding: schema and
// kind, the date's shape, then the rows, amounts and SMC levels.
Status check_rates_pack(const RatesPack& pack);

// The row for a rating of 30 to 100 in a checked pack.
const PackRow& pack_row(const RatesPack& pack, std::uint32_t rating);

}  // namespace qb
