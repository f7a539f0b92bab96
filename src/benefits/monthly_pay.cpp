/*
 * Adds up a monthly amount in cents from a rate pack and the claimant's details. The input is
 * checked first, because the choice of base indexes the pack's rows by rating. That choice also
 * decides which row prices the dependants and whether SMC-K awards count. Each part is summed with
 * an overflow flag, and the flags are tested together before any amount is returned.
 */
#include "benefits/monthly_pay.hpp"

#include <optional>

namespace qb {

namespace {

// dependants_row points into the pack, so a Base must not outlive it. Null means that dependants
// add nothing, as for 0, 10 and 20 %.
struct Base {
  std::int64_t cents = 0;
  std::string label;
  bool k_allowed = true;
  const PackRow* dependants_row = nullptr;
};

Status check_input(const PayInput& in) {
  if (in.combined > 100 || in.combined % 10 != 0)
    return AppError::validation("Combined rating must be 0\u2013100 in steps of 10.");
  if (in.dependent_parents > 2) return AppError::validation("Dependent parents can be 0, 1, or 2.");
  if (in.smc_k > 3) return AppError::validation("SMC-K can be awarded 1 to 3 times.");
  if (in.children_under18 > 30 || in.children_school > 30)
    return AppError::validation("Dependent children count is out of range.");
  return {};
}

// A named SMC level replaces the combined rating as the base, and its dependants are priced from
// the 100 % row whatever in.combined says. If a code occurs twice, the first entry wins. The
// default case sees only 30 to 100 in tens, as check_input guarantees, which pack_row needs.
Result<Base> choose_base(const RatesPack& pack, const PayInput& in) {
  if (!in.smc_level.empty()) {
    for (const PackSmc& level : pack.smc_levels) {
      if (level.code == in.smc_level)
        return Base{level.cents, "SMC-" + level.code + " rate", level.k_ok, &pack_row(pack, 100)};
    }
    return AppError::validation("Unknown SMC level.");
  }
  switch (in.combined) {
    case 0: return Base{0, "no compensable rating"};
    case 10: return Base{pack.r10, "10% basic rate"};
    case 20: return Base{pack.r20, "20% basic rate"};
    default: {
      const PackRow& row = pack_row(pack, in.combined);
      return Base{row.alone, std::to_string(in.combined) + "% basic rate", true, &row};
    }
  }
}

// Checked arithmetic: a signed pack may still hold amounts large enough to
// overflow, and a wrapped total must never be shown.
struct Sum {
  // After an overflow, value holds the wrapped result and the flag stays set through later
  // additions, so value means nothing until overflow has been tested.
  std::int64_t value = 0;
  bool overflow = false;
  Sum& add(std::int64_t v) {
    overflow |= __builtin_add_overflow(value, v, &value);
    return *this;
  }
  Sum& add_times(std::int64_t count, std::int64_t v) {
    std::int64_t product = 0;
    overflow |= __builtin_mul_overflow(count, v, &product);
    return add(product);
  }
};

Sum dependants(const PackRow& row, const PayInput& in) {
  // Widened to signed 64 bits so that the sum and the subtractions below cannot wrap.
  std::int64_t u = in.children_under18, s = in.children_school;
  bool child = u + s > 0;
  bool spouse = in.spouse;
  Sum sum;
  // The row holds whole monthly totals, so the veteran-alone amount, already in the base, is taken
  // off. A checked pack has no negative amounts, so these differences cannot overflow.
  if (spouse) sum.add(child ? row.child_spouse - row.alone : row.spouse - row.alone);
  else if (child) sum.add(row.child_alone - row.alone);
  sum.add_times(in.dependent_parents, row.parent_add);
  if (spouse && in.spouse_aa) sum.add(row.spouse_aa);
  if (child) {
    // The first child is counted in the row; the rest are additions.
    sum.add_times(u > 0 ? u - 1 : 0, row.addl_child_u18);
    // The row's first child is an under-18 one if there is any, else a school child. With 2 under
    // 18 and 1 at school, one addition of each kind is due; with 0 and 2, a single school
    // addition. s - 1 is reached only when u is 0 and s is at least 1.
    sum.add_times(u > 0 ? s : s - 1, row.addl_child_school);
  }
  return sum;
}

}  // namespace

Result<PayBreakdown> monthly_pay(const RatesPack& pack, const PayInput& in) {
  QB_TRY(check_input(in));
  QB_ASSIGN(Base base, choose_base(pack, in));
  Sum deps = base.dependants_row ? dependants(*base.dependants_row, in) : Sum{};
  Sum k;
  if (base.k_allowed) k.add_times(in.smc_k, pack.smc_k);
  Sum total;
  total.add(base.cents).add(deps.value).add(k.value);
  // Each Sum carries its own flag, and total only sees the values of deps and k, so all three
  // flags must be tested.
  if (deps.overflow || k.overflow || total.overflow)
    return AppError::validation("The rate pack's amounts are out of range.");

  PayBreakdown out;
  out.monthly_cents = total.value;
  out.base_cents = base.cents;
  out.base_label = std::move(base.label);
  out.dependents_cents = deps.value;
  out.smc_k_cents = k.value;
  // Tells the caller that awards were asked for but left out because the chosen level does not
  // allow them; smc_k_cents is 0 in that case.
  out.smc_k_excluded = in.smc_k > 0 && !base.k_allowed;
  out.effective = pack.effective_label;
  return out;
}

Json to_json(const PayBreakdown& b) {
  Json j = Json::object();
  j["monthlyCents"] = b.monthly_cents;
  j["baseCents"] = b.base_cents;
  j["baseLabel"] = b.base_label;
  j["dependentsCents"] = b.dependents_cents;
  j["smcKCents"] = b.smc_k_cents;
  j["smcKExcluded"] = b.smc_k_excluded;
  j["effective"] = b.effective;
  return j;
}

}  // namespace qb
