// monthly_pay, get_pay_profile and set_pay_profile. The pay profile is a JSON
// text owned by the interface; the back end stores it without looking inside.
#include "app/args.hpp"
#include "benefits/benefits_commands.hpp"
#include "benefits/monthly_pay.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {

// Used both to register the command and in its argument errors, so the two cannot drift apart.
constexpr std::string_view kMonthlyPay = "monthly_pay";
constexpr std::string_view kPayProfileKey = "pay_profile";

// Reads `input` member by member; the first bad member gives the reader's reason.
class InputReader {
 public:
  // Keeps a reference, so the JSON object must outlive the reader.
  explicit InputReader(const Json& o) : o_(o) {}

  // The dereference relies on member having accepted the value as U32. On a bad or missing member,
  // out keeps its earlier value.
  void u32(const char* key, std::uint32_t& out) {
    if (const Json* v = member(key, ArgType::U32)) out = static_cast<std::uint32_t>(*as_strict_i64(*v));
  }
  void boolean(const char* key, bool& out) {
    if (const Json* v = member(key, ArgType::Bool)) out = v->get<bool>();
  }
  // Unlike the other readers, accepts a missing or null member and leaves out as it was. For
  // smcLevel that is the empty string, meaning no level.
  void opt_string(const char* key, std::string& out) {
    auto it = o_.find(key);
    if (reason_ || it == o_.end() || it->is_null()) return;
    if (auto r = check_value(*it, ArgType::String)) reason_ = *r;
    else out = it->get<std::string>();
  }
  const std::optional<std::string>& reason() const { return reason_; }

 private:
  // Once a reason is set, every later read is skipped, so the first failure is the one reported.
  // The returned pointer refers into the caller's object.
  const Json* member(const char* key, ArgType type) {
    if (reason_) return nullptr;
    auto it = o_.find(key);
    if (it == o_.end()) reason_ = "missing field `" + std::string(key) + "`";
    else if (auto r = check_value(*it, type)) reason_ = *r;
    return reason_ ? nullptr : &*it;
  }

  const Json& o_;
  std::optional<std::string> reason_;
};

// The order of the reads decides which error is reported when several members are bad. The struct
// is returned only after reason() is found empty, since a failed read leaves defaults behind.
// Ranges are not checked here; monthly_pay does that.
std::variant<PayInput, Rejection> decode_pay_input(const Json& o) {
  PayInput in;
  InputReader r(o);
  r.u32("combined", in.combined);
  r.boolean("spouse", in.spouse);
  r.boolean("spouseAa", in.spouse_aa);
  r.u32("childrenUnder18", in.children_under18);
  r.u32("childrenSchool", in.children_school);
  r.u32("dependentParents", in.dependent_parents);
  r.opt_string("smcLevel", in.smc_level);
  r.u32("smcK", in.smc_k);
  if (r.reason()) return Rejection{invalid_args_text(kMonthlyPay, "input", *r.reason())};
  return in;
}

// Input of the wrong shape ends as a Rejection, while values out of range come back as the
// validation error of monthly_pay. Without a pack in the state, the built-in one is used.
Reply monthly_pay_command(CommandContext& c) {
  auto decoded = decode_pay_input(c.args.json("input"));
  if (auto* rejection = std::get_if<Rejection>(&decoded)) return std::move(*rejection);
  const auto& held = c.svc.state.rates_pack;
  QB_ASSIGN(PayBreakdown b, monthly_pay(held ? *held : *builtin_rates_pack(), std::get<PayInput>(decoded)));
  return to_json(b);
}

// The profile goes back as one JSON string holding the stored text, not as a parsed object; null
// means that none has been stored.
Result<Json> get_pay_profile(Db& db) {
  QB_ASSIGN(std::optional<std::string> text, get_meta(db, kPayProfileKey));
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

void register_pay_commands(Dispatcher& d) {
  d.add(kMonthlyPay, monthly_pay_command);
  d.add("get_pay_profile", [](CommandContext& c) { return to_reply(get_pay_profile(c.db())); });
  d.add("set_pay_profile",
        [](CommandContext& c) { return to_reply(set_meta(c.db(), kPayProfileKey, c.args.str("json"))); });
}

}  // namespace qb
