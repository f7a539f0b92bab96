/*
 * Supplies the built-in rate pack, decodes packs from JSON and checks their content. Decoding
 * settles only that each required member is present with the right type; check_rates_pack then
 * tests versions, order and amounts. A decoded pack must pass that check before pack_row is used
 * on it, because the lookup computes its index from the rating without searching.
 */
#include "benefits/rates_pack.hpp"

#include <algorithm>
#include <optional>

#include "app/args.hpp"
#include "app/json.hpp"

namespace qb {

namespace {

// The SMC levels every pack must carry, with their built-in amounts.
const std::vector<PackSmc>& builtin_smc_levels() {
  // Also the list of codes that check_smc_levels demands. Adding a level here makes packs without
  // it fail the check, including one already stored in a vault.
  static const std::vector<PackSmc> levels = {
      {"L", 490083, true},      {"L 1/2", 515400, true}, {"M", 540855, true},   {"M 1/2", 578000, true},
      {"N", 615264, true},      {"N 1/2", 651400, true}, {"O/P", 687712, false}, {"R.1", 982688, false},
      {"R.2/T", 1127167, false}, {"S", 440853, true},
  };
  return levels;
}

// Amounts are in cents, so 18042 is $180.42. builtin_rates_pack hands this pack out without
// running check_rates_pack, so edits must keep the same rules by hand: eight rows, from 30 to 100
// in steps of ten, and no negative amounts.
RatesPack make_builtin() {
  RatesPack p;
  p.kind = "va-compensation";
  p.schema = 1;
  // Stored packs are compared with this date, so it has to move together with the amounts below.
  p.effective_date = std::string(kBuiltinRatesDate);
  p.effective_label = "December 1, 2025";
  p.r10 = 18042;
  p.r20 = 35666;
  p.smc_k = 13987;
  p.rows = {
      {30, 55247, 61747, 59647, 66647, 5200, 3200, 10500, 6100},
      {40, 79584, 88284, 85384, 94784, 7000, 4300, 14000, 8100},
      {50, 113290, 124190, 120590, 132290, 8800, 5400, 17600, 10100},
      {60, 143502, 156602, 152302, 166302, 10500, 6500, 21100, 12100},
      {70, 180845, 196145, 191045, 207445, 12300, 7600, 24600, 14100},
      {80, 210215, 227715, 221915, 240615, 14000, 8700, 28100, 16100},
      {90, 236230, 255930, 249430, 270430, 15800, 9800, 31700, 18100},
      {100, 393858, 415817, 408543, 431899, 17624, 10911, 35245, 20141},
  };
  p.smc_levels = builtin_smc_levels();
  return p;
}

// Strict member readers: a missing key or a wrong JSON type gives nullopt.
std::optional<std::int64_t> int_at(const Json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() ? std::nullopt : as_strict_i64(*it);
}

// The parser marks only non-negative integers as unsigned, so -1 and 1.0 both give nullopt.
std::optional<std::uint64_t> uint_at(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

std::optional<std::string> string_at(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<bool> bool_at(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// The pointer refers into o and is valid only as long as o is. Null stands for both a missing key
// and a value that is not an array.
const Json* array_at(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_array() ? &*it : nullptr;
}

std::optional<PackRow> decode_row(const Json& o) {
  if (!o.is_object()) return std::nullopt;
  PackRow r;
  // Pairs each JSON key with the field it fills, so one loop can require them all. A new amount in
  // PackRow needs an entry here and one in the list of amounts in check_rows.
  const std::pair<const char*, std::int64_t*> fields[] = {
      {"rating", &r.rating},           {"alone", &r.alone},
      {"spouse", &r.spouse},           {"childAlone", &r.child_alone},
      {"childSpouse", &r.child_spouse}, {"parentAdd", &r.parent_add},
      {"addlChildU18", &r.addl_child_u18}, {"addlChildSchool", &r.addl_child_school},
      {"spouseAa", &r.spouse_aa},
  };
  for (auto [key, target] : fields) {
    auto v = int_at(o, key);
    if (!v) return std::nullopt;
    *target = *v;
  }
  return r;
}

std::optional<PackSmc> decode_smc(const Json& o) {
  if (!o.is_object()) return std::nullopt;
  auto code = string_at(o, "code");
  auto cents = int_at(o, "cents");
  auto k_ok = bool_at(o, "kOk");
  if (!code || !cents || !k_ok) return std::nullopt;
  return PackSmc{*code, *cents, *k_ok};
}

// Stops at the first bad element and may leave earlier ones in out, so the caller must discard out
// on failure. An empty array succeeds; whether the list is long enough is left to the content
// checks.
template <class T, class F>
bool decode_list(const Json* array, F decode_one, std::vector<T>& out) {
  if (!array) return false;
  for (const Json& e : *array) {
    auto item = decode_one(e);
    if (!item) return false;
    out.push_back(std::move(*item));
  }
  return true;
}

// Any missing or mistyped member rejects the whole pack, so no field is left silently at its
// default. Unknown keys are ignored.
std::optional<RatesPack> decode_object(const Json& o) {
  if (!o.is_object()) return std::nullopt;
  RatesPack p;
  auto kind = string_at(o, "kind");
  auto schema = uint_at(o, "schema");
  auto date = string_at(o, "effectiveDate");
  auto label = string_at(o, "effectiveLabel");
  auto r10 = int_at(o, "r10");
  auto r20 = int_at(o, "r20");
  auto smc_k = int_at(o, "smcK");
  if (!kind || !schema || !date || !label || !r10 || !r20 || !smc_k) return std::nullopt;
  if (!decode_list(array_at(o, "rows"), decode_row, p.rows)) return std::nullopt;
  if (!decode_list(array_at(o, "smcLevels"), decode_smc, p.smc_levels)) return std::nullopt;
  p.kind = *kind;
  p.schema = *schema;
  p.effective_date = *date;
  p.effective_label = *label;
  p.r10 = *r10;
  p.r20 = *r20;
  p.smc_k = *smc_k;
  return p;
}

// Tests the shape alone: ten characters, dashes at index 4 and 7, digits elsewhere. The fixed
// width with the year first makes the byte comparison in is_newer_date follow the calendar.
bool is_date_shape(std::string_view d) {
  if (d.size() != 10) return false;
  for (size_t i = 0; i < d.size(); ++i) {
    bool dash = i == 4 || i == 7;
    if (dash ? d[i] != '-' : (d[i] < '0' || d[i] > '9')) return false;
  }
  return true;
}

// Establishes what pack_row relies on: the row at index i has rating 30 + 10 * i, so index 4 must
// be 70. Exact equality also rules out duplicates and gaps.
Status check_rows(const RatesPack& p) {
  if (p.rows.size() != 8) return AppError::validation("Rate pack must have exactly 8 rows (30%\u2013100%).");
  for (size_t i = 0; i < p.rows.size(); ++i) {
    const PackRow& r = p.rows[i];
    if (r.rating != 30 + 10 * static_cast<std::int64_t>(i))
      return AppError::validation("Rate pack rows are out of order.");
    const std::int64_t amounts[] = {r.alone,      r.spouse,         r.child_alone,       r.child_spouse,
                                    r.parent_add, r.addl_child_u18, r.addl_child_school, r.spouse_aa};
    if (std::any_of(std::begin(amounts), std::end(amounts), [](std::int64_t a) { return a < 0; }))
      return AppError::validation("Rate pack has a negative amount.");
  }
  return {};
}

Status check_smc_levels(const RatesPack& p) {
  if (p.smc_levels.empty() ||
      std::any_of(p.smc_levels.begin(), p.smc_levels.end(), [](const PackSmc& s) { return s.cents < 0; }))
    return AppError::validation("Rate pack has invalid SMC levels.");
  // Only the codes are compared. A pack may set its own amounts and SMC-K flags, and may carry
  // further levels.
  for (const PackSmc& required : builtin_smc_levels()) {
    auto same = [&](const PackSmc& s) { return s.code == required.code; };
    if (std::none_of(p.smc_levels.begin(), p.smc_levels.end(), same))
      return AppError::validation("Rate pack is missing an SMC level the app requires.");
  }
  return {};
}

}  // namespace

// Built on the first call and kept until the process ends; C++ makes the initialisation of a local
// static thread-safe. Callers can copy the pointer to share the same pack.
const std::shared_ptr<const RatesPack>& builtin_rates_pack() {
  static const std::shared_ptr<const RatesPack> pack = std::make_shared<const RatesPack>(make_builtin());
  return pack;
}

Result<RatesPack> decode_rates_pack(std::string_view json) {
  // With exceptions off, a syntax error yields a discarded value, which is turned into the same
  // error as a missing member.
  Json parsed = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  auto pack = parsed.is_discarded() ? std::nullopt : decode_object(parsed);
  if (!pack) return AppError::validation("Malformed rate-pack JSON.");
  return std::move(*pack);
}

// Schema and kind come first, so a pack meant for something else is refused for that reason and
// not for its rows.
Status check_rates_pack(const RatesPack& p) {
  if (p.schema != 1) return AppError::validation("Unsupported rate-pack schema.");
  if (p.kind != "va-compensation") return AppError::validation("Unrecognized rate-pack kind.");
  if (!is_date_shape(p.effective_date)) return AppError::validation("Rate pack has a malformed effective date.");
  QB_TRY(check_rows(p));
  if (p.r10 < 0 || p.r20 < 0 || p.smc_k < 0) return AppError::validation("Rate pack has a negative base amount.");
  return check_smc_levels(p);
}

// Needs a checked pack and a rating from 30 to 100: 70 / 10 - 3 is index 4. Below 30 the unsigned
// subtraction wraps to a huge index, and operator[] does not check it, so callers must handle 0,
// 10 and 20 themselves, as choose_base does.
const PackRow& pack_row(const RatesPack& pack, std::uint32_t rating) { return pack.rows[rating / 10 - 3]; }

}  // namespace qb
