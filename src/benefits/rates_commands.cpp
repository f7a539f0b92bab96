// apply_rates_pack and get_rates_status. A pack is applied only when it
// verifies, passes every content check and is newer than the date in force;
// a rejected pack changes neither the stored pack nor the pack in force.
#include "app/args.hpp"
#include "benefits/benefits_commands.hpp"
#include "benefits/rates_in_force.hpp"
#include "benefits/rates_signature.hpp"

namespace qb {

namespace {

Json label_and_date(Json j, const RatesPack& p) {
  j["effectiveLabel"] = p.effective_label;
  j["effectiveDate"] = p.effective_date;
  return j;
}

Result<Json> apply_rates_pack(Services& svc, Db& db, const std::vector<std::uint8_t>& json,
                              const std::vector<std::uint8_t>& sig) {
  QB_TRY(verify_rates_signature(json, sig));
  std::string_view text(reinterpret_cast<const char*>(json.data()), json.size());
  QB_ASSIGN(RatesPack pack, decode_rates_pack(text));
  QB_TRY(check_rates_pack(pack));

  // A vault that cannot be read must not have a newer stored pack replaced
  // by an older one, so a read failure stops here.
  QB_ASSIGN(std::optional<RatesPack> stored, read_stored_pack(db));
  std::string in_force = stored ? stored->effective_date : std::string(kBuiltinRatesDate);
  bool newer = is_newer_date(pack.effective_date, in_force);
  if (newer) {
    QB_TRY(store_rates_pack(db, json, sig));
    QB_ASSIGN(svc.state.rates_pack, load_rates_in_force(db));
  }
  Json out = Json::object();
  out["applied"] = newer;
  return label_and_date(std::move(out), pack);
}

Json rates_status(const std::shared_ptr<const RatesPack>& held) {
  const RatesPack& p = held ? *held : *builtin_rates_pack();
  Json out = Json::object();
  out["source"] = p.effective_date == kBuiltinRatesDate ? "builtin" : "pack";
  out = label_and_date(std::move(out), p);
  // False in a build without a rate-pack key: no pack can ever be accepted,
  // and the rate check says so instead of failing on every download.
  out["packsVerifiable"] = rates_key_usable();
  return out;
}

}  // namespace

void register_rates_commands(Dispatcher& d) {
  d.add("apply_rates_pack", [](CommandContext& c) {
    return to_reply(apply_rates_pack(c.svc, c.db(), c.args.bytes("json"), c.args.bytes("sig")));
  });
  d.add("get_rates_status", [](CommandContext& c) -> Reply { return rates_status(c.svc.state.rates_pack); });
}

}  // namespace qb
