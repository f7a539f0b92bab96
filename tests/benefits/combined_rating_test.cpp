// Combined rating through the command, as the interface calls it: the
// published worked values, the bilateral group rules and the input forms.
#include <gtest/gtest.h>

#include "benefits/combined_rating.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

struct Case {
  const char* name;
  Json ratings;
  Json expected;  // combined, raw, bilateralApplied, bilateralValue
};

Json r(int percent, const char* limb = nullptr) {
  Json j = {{"percent", percent}};
  if (limb) j["limb"] = limb;
  return j;
}

Json result(int combined, int raw, Json bilateral = nullptr) {
  return {{"combined", combined}, {"raw", raw}, {"bilateralApplied", !bilateral.is_null()},
          {"bilateralValue", bilateral}};
}

class CombinedRatingValues : public ::testing::TestWithParam<Case> {};

TEST_P(CombinedRatingValues, MatchTheVaMethod) {
  test::TestApp app;  // no vault: the calculator works while locked
  Json got = app.ok("combined_rating", {{"ratings", GetParam().ratings}});
  EXPECT_EQ(got.dump(), GetParam().expected.dump());  // key order included
}

INSTANTIATE_TEST_SUITE_P(
    Published, CombinedRatingValues,
    ::testing::Values(
        Case{"empty", Json::array(), result(0, 0)},
        Case{"r50_30", {r(50), r(30)}, result(70, 65)},
        Case{"r50_30_10", {r(50), r(30), r(10)}, result(70, 69)},
        Case{"r50_10", {r(50), r(10)}, result(60, 55)},
        Case{"r70_40", {r(70), r(40)}, result(80, 82)},
        Case{"r10_10_10", {r(10), r(10), r(10)}, result(30, 27)},
        Case{"arms10_10", {r(10, "left-arm"), r(10, "right-arm")}, result(20, 21, 21)},
        Case{"arm20_legs10_10", {r(20, "left-arm"), r(10, "left-leg"), r(10, "right-leg")}, result(40, 37, 21)},
        Case{"legs30_20_plus40", {r(30, "left-leg"), r(20, "right-leg"), r(40)}, result(70, 69, 48)},
        Case{"zero_right_arm_makes_no_pair", {r(10, "left-arm"), r(0, "right-arm")}, result(10, 10)},
        Case{"r100_50", {r(100), r(50)}, result(100, 100)}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BilateralGroups, CombinedRatingValues,
    ::testing::Values(
        // Every arm rating joins the group once both sides are rated.
        Case{"three_arm_ratings", {r(20, "right-arm"), r(20, "right-arm"), r(20, "left-arm")}, result(50, 54, 54)},
        // Both pairs present: one group of four, not two groups of two.
        Case{"both_pairs_one_group",
             {r(10, "left-arm"), r(10, "right-arm"), r(10, "left-leg"), r(10, "right-leg")},
             result(40, 37, 37)},
        // Legs paired, arm unpaired: the arm is an ordinary rating.
        Case{"unpaired_arm_is_ordinary", {r(30, "left-arm"), r(20, "left-leg"), r(10, "right-leg")},
             result(50, 52, 31)},
        // 65 * 1.1 = 71.5 rounds up; 95 * 1.1 caps at 100.
        Case{"bilateral_65_gives_72", {r(30, "left-arm"), r(50, "right-arm")}, result(70, 72, 72)},
        Case{"bilateral_95_caps_at_100", {r(50, "left-leg"), r(90, "right-leg")}, result(100, 100, 100)},
        Case{"pair_form", {Json::array({10, "left-arm"}), Json::array({10, "right-arm"}), Json::array({30, nullptr})},
             result(50, 45, 21)},
        Case{"null_limb_and_unknown_keys", Json::array({Json::object({{"percent", 40}, {"limb", nullptr}, {"note", "x"}})}), result(40, 40)}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step rounds, so the order of combination changes the figure: the
// ratings are combined largest first whatever order they arrive in, and the
// bilateral value takes its place by size, not at the head of the list.
INSTANTIATE_TEST_SUITE_P(
    LargestFirst, CombinedRatingValues,
    ::testing::Values(
        // 30, 20 -> 44; 10 -> 49.6 -> 50; 10 -> 55. In the given order: 10, 19, 43, 54 -> 50.
        Case{"smallest_given_first", {r(10), r(10), r(30), r(20)}, result(60, 55)},
        // Arms 10, 10 -> 19 -> 20.9 -> 21. Then 60, 21 -> 68.4 -> 68; 20 -> 74.4 -> 74.
        // Bilateral value first instead: 21, 20 -> 36.8 -> 37; 60 -> 74.8 -> 75 -> 80.
        Case{"bilateral_value_below_an_ordinary_rating",
             {r(10, "left-arm"), r(10, "right-arm"), r(20), r(60)},
             result(70, 74, 21)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CombinedRating, BilateralFactorRoundsHalfUpOnTheDoubleProduct) {
  EXPECT_EQ(bilateral_value(45), 50u);
  EXPECT_EQ(bilateral_value(65), 72u);
  EXPECT_EQ(bilateral_value(95), 100u);
  EXPECT_EQ(bilateral_value(100), 100u);
}

TEST(CombinedRating, OffScaleRatingFailsTheWholeCall) {
  test::TestApp app;
  for (int bad : {105, 25, 1}) {
    AppError e = app.err("combined_rating", {{"ratings", Json::array({r(50), r(bad), r(0)})}});
    EXPECT_EQ(e.kind, ErrorKind::Validation);
    EXPECT_EQ(e.message, "Ratings must be 0\u2013100 in steps of 10, as the VA issues them.");
  }
}

TEST(CombinedRating, UndecodableEntriesAreRejectedByTheReader) {
  test::TestApp app;
  const std::pair<Json, std::string> cases[] = {
      {Json::array({r(-10)}), "invalid value: integer `-10`, expected u32"},
      {Json::array({Json::object({{"percent", 10.5}})}), "invalid type: floating point `10.5`, expected u32"},
      {Json::array({Json::object({{"percent", "10"}})}), "invalid type: string \"10\", expected u32"},
      {Json::array({Json::object({{"limb", "left-arm"}})}), "missing field `percent`"},
      {Json::array({Json::array({10, 3})}), "invalid type: integer `3`, expected a string"},
      {Json::array({r(10, "left")}), "unknown variant `left`, expected one of `left-arm`, `right-arm`, `left-leg`, `right-leg`"},
      {Json::array({Json::array({10})}), "invalid length 1, expected a percent and a limb"},
      {Json::array({Json::array({10, "left-arm", 1})}), "invalid length 3, expected a percent and a limb"},
      {Json::array({"50"}), "invalid type: string \"50\", expected a map"},
  };
  for (const auto& [ratings, reason] : cases) {
    EXPECT_EQ(app.rejection("combined_rating", {{"ratings", ratings}}),
              "invalid args `ratings` for command `combined_rating`: " + reason)
        << ratings.dump();
  }
  EXPECT_EQ(app.rejection("combined_rating", Json::object()), "command combined_rating missing required key ratings");
  EXPECT_EQ(app.rejection("combined_rating", {{"ratings", Json::object({{"percent", 10}})}}),
            "invalid args `ratings` for command `combined_rating`: invalid type: map, expected a sequence");
}

}  // namespace
}  // namespace qb
