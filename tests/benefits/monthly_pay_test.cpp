// Monthly compensation from the built-in rates: the published worked values,
// input checks in their order, and the stored pay profile.
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace qb {
namespace {

// A single person without dependants, SMC level or K; each test changes only the fields it is
// about. All eight keys are filled in, since an input that lacks spouseAa is refused by the
// reader.
Json input(int combined) {
  return {{"combined", combined}, {"spouse", false},        {"spouseAa", false}, {"childrenUnder18", 0},
          {"childrenSchool", 0},  {"dependentParents", 0}, {"smcLevel", nullptr}, {"smcK", 0}};
}

// Works on a copy. Keys in changes replace those in j and the rest are kept.
Json with(Json j, const Json& changes) {
  j.update(changes);
  return j;
}

// Drops the key altogether, which is not the same as null: an input without smcLevel is accepted,
// one without spouseAa is refused.
Json without(Json j, const char* key) {
  j.erase(key);
  return j;
}

// The name becomes part of the googletest test name, so keep it to letters, digits and underscores
// and unique within its instantiation.
struct PayCase {
  const char* name;
  Json input;
  Json expected;
};

// Builds the expected reply. The monthly total is passed in, not summed here, so a case states it
// on its own: 180845 + 38900 gives the 219745 of the first one. The effective date is fixed, so
// this fits only the built-in rates.
Json breakdown(std::int64_t monthly, std::int64_t base, const char* label, std::int64_t deps, std::int64_t k,
               bool excluded) {
  return {{"monthlyCents", monthly}, {"baseCents", base},   {"baseLabel", label},
          {"dependentsCents", deps}, {"smcKCents", k},     {"smcKExcluded", excluded},
          {"effective", "December 1, 2025"}};
}

class MonthlyPayValues : public ::testing::TestWithParam<PayCase> {};

// Each case gets a new app and vault, so none depends on another. Comparing the dumped text also
// tells 0 from 0.0.
TEST_P(MonthlyPayValues, MatchThePublishedRates) {
  test::TestApp app;
  app.open_scratch_vault();
  Json got = app.ok("monthly_pay", {{"input", GetParam().input}});
  EXPECT_EQ(got.dump(), GetParam().expected.dump());
}

// Dependants add nothing at 10%, and spouseAa adds nothing without a spouse. K is paid even at a
// 0% rating, but not on top of SMC-O/P, where smcKExcluded turns true. With SMC-L the level
// replaces the 100% base while the spouse still adds the 100% row's 21959: 490083 + 21959 + 13987
// = 526029.
INSTANTIATE_TEST_SUITE_P(
    Published, MonthlyPayValues,
    ::testing::Values(
        PayCase{"r70_spouse_child_parent",
                with(input(70), {{"spouse", true}, {"childrenUnder18", 1}, {"dependentParents", 1}}),
                breakdown(219745, 180845, "70% basic rate", 38900, 0, false)},
        PayCase{"r100_spouse_aid", with(input(100), {{"spouse", true}, {"spouseAa", true}}),
                breakdown(435958, 393858, "100% basic rate", 42100, 0, false)},
        PayCase{"r50_two_in_school", with(input(50), {{"childrenSchool", 2}}),
                breakdown(138190, 113290, "50% basic rate", 24900, 0, false)},
        PayCase{"smc_l_spouse_k1", with(input(100), {{"spouse", true}, {"smcLevel", "L"}, {"smcK", 1}}),
                breakdown(526029, 490083, "SMC-L rate", 21959, 13987, false)},
        PayCase{"smc_op_k2", with(input(0), {{"smcLevel", "O/P"}, {"smcK", 2}}),
                breakdown(687712, 687712, "SMC-O/P rate", 0, 0, true)},
        PayCase{"r10_spouse_two_children", with(input(10), {{"spouse", true}, {"childrenUnder18", 2}}),
                breakdown(18042, 18042, "10% basic rate", 0, 0, false)},
        PayCase{"r0_k1", with(input(0), {{"smcK", 1}}),
                breakdown(13987, 0, "no compensable rating", 0, 13987, false)},
        PayCase{"r60_aid_without_spouse", with(input(60), {{"spouseAa", true}}),
                breakdown(143502, 143502, "60% basic rate", 0, 0, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// In the 90% case a spouse and first child raise 236230 to 270430, the other two under 18 add
// 19600 and the two in school 63400, which makes 353430 a month, 117200 of it for dependants. A
// null, empty or missing SMC level all mean no level.
INSTANTIATE_TEST_SUITE_P(
    Dependants, MonthlyPayValues,
    ::testing::Values(
        // 20 % has no dependants row, whatever the family.
        PayCase{"r20_family", with(input(20), {{"spouse", true}, {"childrenUnder18", 3}, {"dependentParents", 2}}),
                breakdown(35666, 35666, "20% basic rate", 0, 0, false)},
        // Alone with parents only: the parent additions and nothing else.
        PayCase{"r30_two_parents", with(input(30), {{"dependentParents", 2}}),
                breakdown(65647, 55247, "30% basic rate", 10400, 0, false)},
        // First child under 18; further: 2 more under 18 and 2 in school.
        PayCase{"r90_mixed_children", with(input(90), {{"spouse", true}, {"childrenUnder18", 3}, {"childrenSchool", 2}}),
                breakdown(270430 + 2 * 9800 + 2 * 31700, 236230, "90% basic rate", 270430 - 236230 + 2 * 9800 + 2 * 31700,
                          0, false)},
        // An empty level means none; K counts three times.
        PayCase{"empty_level_k3", with(input(40), {{"smcLevel", ""}, {"smcK", 3}}),
                breakdown(79584 + 3 * 13987, 79584, "40% basic rate", 0, 3 * 13987, false)},
        // An SMC level takes the 100 % row for dependants whatever the rating:
        // 431899 - 393858 for spouse and child.
        PayCase{"smc_level_uses_the_100_row",
                with(input(0), {{"smcLevel", "S"}, {"spouse", true}, {"childrenUnder18", 1}}),
                breakdown(478894, 440853, "SMC-S rate", 38041, 0, false)},
        PayCase{"absent_level", without(input(80), "smcLevel"),
                breakdown(210215, 210215, "80% basic rate", 0, 0, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// Families that between them draw on every amount of every built-in row, so
// a slip in any one cell shows as a wrong figure.
TEST(MonthlyPay, EveryBuiltInRowGivesThePublishedAmounts) {
  test::TestApp app;
  app.open_scratch_vault();
  // Each figure is the whole monthly payment for that family, not the addition. At 30% a spouse is
  // therefore worth 61747 - 55247 = 6500 and one child 4400.
  struct Row {
    int rating;
    std::int64_t alone;
    std::int64_t full_family;  // childSpouse + 2 parentAdd + spouseAa + addlChildU18 + addlChildSchool
    std::int64_t one_child;    // childAlone
    std::int64_t spouse_only;  // spouse
  };
  const Row rows[] = {
      {30, 55247, 96847, 59647, 61747},      {40, 79584, 135184, 85384, 88284},
      {50, 113290, 182990, 120590, 124190},  {60, 143502, 227002, 152302, 156602},
      {70, 180845, 278345, 191045, 196145},  {80, 210215, 321515, 221915, 227715},
      {90, 236230, 361630, 249430, 255930},  {100, 393858, 533444, 408543, 415817},
  };
  // It takes two children under 18 and one in school to reach both additional-child amounts, since
  // the first child is already counted in the amount for spouse and child.
  const Json full_family = {{"spouse", true},        {"spouseAa", true},         {"childrenUnder18", 2},
                            {"childrenSchool", 1},   {"dependentParents", 2}};
  for (const Row& row : rows) {
    const std::pair<Json, std::int64_t> families[] = {
        {input(row.rating), row.alone},
        {with(input(row.rating), full_family), row.full_family},
        {with(input(row.rating), {{"childrenUnder18", 1}}), row.one_child},
        {with(input(row.rating), {{"spouse", true}}), row.spouse_only},
    };
    for (const auto& [in, monthly] : families) {
      Json got = app.ok("monthly_pay", {{"input", in}});
      std::string label = std::to_string(row.rating) + "% basic rate";
      // No K is asked for, so whatever exceeds the amount for the rating alone must be reported as
      // dependants: 96847 - 55247 = 41600 for the full family at 30%.
      EXPECT_EQ(got.dump(), breakdown(monthly, row.alone, label.c_str(), monthly - row.alone, 0, false).dump())
          << in.dump();
    }
  }
}

// The rating is 0 throughout, so the base can only come from the level.
TEST(MonthlyPay, EveryBuiltInSmcLevelWithOneAwardOfK) {
  test::TestApp app;
  app.open_scratch_vault();
  struct Level {
    const char* code;
    std::int64_t cents;
    bool k_paid;
  };
  const Level levels[] = {
      {"L", 490083, true},       {"L 1/2", 515400, true}, {"M", 540855, true},    {"M 1/2", 578000, true},
      {"N", 615264, true},       {"N 1/2", 651400, true}, {"O/P", 687712, false}, {"R.1", 982688, false},
      {"R.2/T", 1127167, false}, {"S", 440853, true},
  };
  for (const Level& level : levels) {
    Json got = app.ok("monthly_pay", {{"input", with(input(0), {{"smcLevel", level.code}, {"smcK", 1}})}});
    // One flag gives both the added amount and smcKExcluded, as an unpaid K must be reported as
    // excluded. L comes to 490083 + 13987 = 504070, while R.1 stays at 982688.
    std::int64_t k = level.k_paid ? 13987 : 0;
    std::string label = std::string("SMC-") + level.code + " rate";
    EXPECT_EQ(got.dump(), breakdown(level.cents + k, level.cents, label.c_str(), 0, k, !level.k_paid).dump());
  }
}

TEST(MonthlyPay, InputIsCheckedInOrder) {
  test::TestApp app;
  app.open_scratch_vault();
  // Inputs with several faults show the order by which one is reported: rating, parents, K, then
  // children. 25 is in range but not a step of ten; 110 is a step of ten but out of range. The
  // level is matched as written, so a lower-case letter or a leading space makes it unknown.
  const std::pair<Json, const char*> cases[] = {
      {with(input(25), {{"dependentParents", 3}, {"smcK", 4}}), "Combined rating must be 0\u2013100 in steps of 10."},
      {input(110), "Combined rating must be 0\u2013100 in steps of 10."},
      {with(input(50), {{"dependentParents", 3}, {"smcK", 4}}), "Dependent parents can be 0, 1, or 2."},
      {with(input(50), {{"smcK", 4}, {"childrenUnder18", 31}}), "SMC-K can be awarded 1 to 3 times."},
      {with(input(50), {{"childrenUnder18", 31}}), "Dependent children count is out of range."},
      {with(input(50), {{"childrenSchool", 31}}), "Dependent children count is out of range."},
      {with(input(50), {{"smcLevel", "l"}}), "Unknown SMC level."},
      {with(input(50), {{"smcLevel", " L"}}), "Unknown SMC level."},
  };
  for (const auto& [in, message] : cases) {
    AppError e = app.err("monthly_pay", {{"input", in}});
    EXPECT_EQ(e.kind, ErrorKind::Validation) << in.dump();
    EXPECT_EQ(e.message, message) << in.dump();
  }
}

TEST(MonthlyPay, UndecodableInputIsRejectedByTheReader) {
  test::TestApp app;
  app.open_scratch_vault();
  // These fail while the arguments are decoded, before the checks above: -10 is reported as no
  // u32, not as a rating outside 0 to 100. Numbers do not stand in for booleans, nor numeric text
  // for numbers.
  const std::pair<Json, std::string> cases[] = {
      {without(input(50), "spouseAa"), "missing field `spouseAa`"},
      {with(input(50), {{"combined", -10}}), "invalid value: integer `-10`, expected u32"},
      {with(input(50), {{"spouse", 1}}), "invalid type: integer `1`, expected a boolean"},
      {with(input(50), {{"childrenSchool", "2"}}), "invalid type: string \"2\", expected u32"},
      {with(input(50), {{"smcLevel", 5}}), "invalid type: integer `5`, expected a string"},
  };
  for (const auto& [in, reason] : cases) {
    EXPECT_EQ(app.rejection("monthly_pay", {{"input", in}}), "invalid args `input` for command `monthly_pay`: " + reason);
  }
}

TEST(PayProfile, StoresTheTextUnread) {
  test::TestApp app;
  app.open_scratch_vault();
  // Nothing stored yet reads as null. The empty text stored last comes back as empty text, so the
  // two stay distinct.
  EXPECT_EQ(app.ok("get_pay_profile"), Json(nullptr));
  for (const char* text : {R"({"spouse":true,"bah":null})", "not json at all", ""}) {
    EXPECT_EQ(app.ok("set_pay_profile", {{"json", text}}), Json(nullptr));
    EXPECT_EQ(app.ok("get_pay_profile"), Json(text));
  }
}

}  // namespace
}  // namespace qb
