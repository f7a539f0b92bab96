/*
 * Turns a list of ratings into one combined percentage and renders it as JSON. combined_rating
 * checks the entries, drops zeros, and splits the rest into paired-limb ratings and ordinary ones.
 * The paired group is combined first, increased by the factor, and then enters the final
 * combination as a single rating. No state is kept between calls.
 */
#include "benefits/combined_rating.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qb {

namespace {

// Halves round up on the exact double value; negatives clamp to 0.
std::uint32_t round_half_up(double v) {
  double r = std::floor(v + 0.5);
  return r <= 0 ? 0u : static_cast<std::uint32_t>(r);
}

bool is_arm(Limb l) { return l == Limb::LeftArm || l == Limb::RightArm; }

struct Pairs {
  bool arms = false;
  bool legs = false;
};

// Expects zero ratings to be filtered out already, since a 0 % arm would otherwise complete a
// pair. An entry without a limb equals no Limb and so never counts.
Pairs find_pairs(std::span<const RatingEntry> active) {
  auto has = [&](Limb l) {
    return std::any_of(active.begin(), active.end(), [&](const RatingEntry& e) { return e.limb == l; });
  };
  return {has(Limb::LeftArm) && has(Limb::RightArm), has(Limb::LeftLeg) && has(Limb::RightLeg)};
}

bool is_bilateral(const RatingEntry& e, Pairs pairs) {
  if (!e.limb) return false;
  return is_arm(*e.limb) ? pairs.arms : pairs.legs;
}

}  // namespace

std::optional<Limb> limb_from_text(std::string_view text) {
  if (text == "left-arm") return Limb::LeftArm;
  if (text == "right-arm") return Limb::RightArm;
  if (text == "left-leg") return Limb::LeftLeg;
  if (text == "right-leg") return Limb::RightLeg;
  return std::nullopt;
}

// Each rating takes its share of what the earlier ones left: 50 and 30 give 50 + 50 * 30 / 100 =
// 65. Sorting matters because every step rounds, so another order could end on another number.
std::uint32_t combine_ratings(std::vector<std::uint32_t> ratings) {
  if (ratings.empty()) return 0;
  std::sort(ratings.begin(), ratings.end(), std::greater<>());
  std::uint32_t c = ratings[0];
  for (size_t i = 1; i < ratings.size(); ++i) {
    double d = ratings[i];
    // The order of operations is part of the method: it decides the rounding.
    c = round_half_up(((100.0 - c) * d) / 100.0 + c);
  }
  return std::min(c, 100u);
}

std::uint32_t bilateral_value(std::uint32_t group_combined) {
  return std::min(round_half_up(group_combined * 1.1), 100u);
}

Result<CombinedRating> combined_rating(std::span<const RatingEntry> entries) {
  for (const auto& e : entries) {
    if (e.percent > 100 || e.percent % 10 != 0)
      return AppError::validation("Ratings must be 0\u2013100 in steps of 10, as the VA issues them.");
  }
  std::vector<RatingEntry> active;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(active),
               [](const RatingEntry& e) { return e.percent != 0; });

  Pairs pairs = find_pairs(active);
  std::vector<std::uint32_t> bilateral, ordinary;
  for (const auto& e : active) (is_bilateral(e, pairs) ? bilateral : ordinary).push_back(e.percent);

  CombinedRating out;
  std::vector<std::uint32_t> final_list;
  // A pair puts at least two ratings in the group, so its size is 0 or at least 2 and no rating is
  // lost here. Arms and legs share one group. Left arm 30 and right arm 20 combine to 44, and the
  // factor makes 48; with an ordinary 40 the raw result is 69.
  if (bilateral.size() >= 2) {
    std::uint32_t value = bilateral_value(combine_ratings(bilateral));
    out.bilateral_value = value;
    final_list.push_back(value);
  }
  final_list.insert(final_list.end(), ordinary.begin(), ordinary.end());
  out.raw = combine_ratings(std::move(final_list));
  // Integer division rounds to the nearest ten with fives going up: 64 gives 60, 65 gives 70.
  out.combined = std::min((out.raw + 5) / 10 * 10, 100u);
  return out;
}

Json to_json(const CombinedRating& r) {
  Json j = Json::object();
  j["combined"] = r.combined;
  j["raw"] = r.raw;
  j["bilateralApplied"] = r.bilateral_value.has_value();
  j["bilateralValue"] = r.bilateral_value ? Json(*r.bilateral_value) : Json(nullptr);
  return j;
}

}  // namespace qb
