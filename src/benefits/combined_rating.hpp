// The VA combined rating: individual ratings combined by the "whole person"
// method, with the bilateral factor for paired limbs. Pure; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"

namespace qb {

enum class Limb { LeftArm, RightArm, LeftLeg, RightLeg };

// The limb named by one of "left-arm", "right-arm", "left-leg", "right-leg".
std::optional<Limb> limb_from_text(std::string_view text);

struct RatingEntry {
  std::uint32_t percent = 0;
  std::optional<Limb> limb;
};

struct CombinedRating {
  std::uint32_t combined = 0;
  std::uint32_t raw = 0;
  std::optional<std::uint32_t> bilateral_value;  // set exactly when the factor applied
};

// Combines ratings largest first, rounding each step to a whole percent.
std::uint32_t combine_ratings(std::vector<std::uint32_t> ratings);

// The bilateral group's combined value with the 10 % bilateral factor added,
// rounded half up and capped at 100.
std::uint32_t bilateral_value(std::uint32_t group_combined);

// Fails with a validation error when a rating is above 100 or not a multiple of 10.
Result<CombinedRating> combined_rating(std::span<const RatingEntry> entries);

Json to_json(const CombinedRating& r);

}  // namespace qb
