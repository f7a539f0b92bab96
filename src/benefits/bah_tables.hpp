// The DoD Basic Allowance for Housing tables (effective January 1, 2026) in
// lookup form: ZIP -> housing area (MHA), MHA -> name, and MHA -> the 27
// monthly amounts in cents, with and without dependants. The embedded tables
// are parsed once per process; the result is immutable and safe to share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace qb {

inline constexpr std::size_t kBahGradeCount = 27;
using BahAmounts = std::array<std::int64_t, kBahGradeCount>;

// The pay grades in column order: E-1 … E-9, W-1 … W-5, O-1E … O-3E, O-1 … O-10.
const std::array<std::string_view, kBahGradeCount>& bah_grades();

// The column of a grade, matched exactly (case-sensitive, untrimmed).
std::optional<std::size_t> bah_grade_column(std::string_view grade);

// Views point into the texts the tables were parsed from, which must outlive them.
struct BahTables {
  std::unordered_map<std::uint32_t, std::string_view> zip_to_mha;  // key: the ZIP's value
  std::unordered_map<std::string_view, std::string_view> mha_names;
  std::unordered_map<std::string_view, BahAmounts> with_dependents;
  std::unordered_map<std::string_view, BahAmounts> without_dependents;
};

// Parses the three table texts (ZIP lines, names lines, both rate blocks).
BahTables parse_bah_tables(std::string_view zips, std::string_view names, std::string_view rates);

// The tables built into the program, parsed on first use.
const BahTables& embedded_bah_tables();

// The value of a ZIP of exactly five ASCII digits; nullopt otherwise.
std::optional<std::uint32_t> zip_value(std::string_view zip);

}  // namespace qb
