// combined_rating: decodes the ratings (objects or [percent, limb] pairs)
// with the bridge's reader messages, then combines them.
#include <variant>

#include "app/args.hpp"
#include "benefits/benefits_commands.hpp"
#include "benefits/combined_rating.hpp"

namespace qb {

namespace {

constexpr std::string_view kCommand = "combined_rating";

using Decoded = std::variant<RatingEntry, std::string>;  // the entry or the reason

std::optional<std::string> decode_percent(const Json& v, RatingEntry& out) {
  if (auto reason = check_value(v, ArgType::U32)) return reason;
  // The dereference and the narrowing cast both rely on the U32 check above having passed.
  out.percent = static_cast<std::uint32_t>(*as_strict_i64(v));
  return std::nullopt;
}

std::optional<std::string> decode_limb(const Json& v, RatingEntry& out) {
  // A null limb is accepted and leaves the entry's limb at its default, just as an object without
  // the key does.
  if (v.is_null()) return std::nullopt;
  if (auto reason = check_value(v, ArgType::String)) return reason;
  out.limb = limb_from_text(v.get_ref<const std::string&>());
  if (!out.limb)
    return "unknown variant `" + v.get<std::string>() +
           "`, expected one of `left-arm`, `right-arm`, `left-leg`, `right-leg`";
  return std::nullopt;
}

// Takes either form of an entry. The array form needs exactly two elements, so [50] is refused
// with "invalid length 1, expected a percent and a limb", while [50, null] passes. In an object
// only percent is required, and other keys are ignored.
Decoded decode_entry(const Json& v) {
  RatingEntry e;
  std::optional<std::string> reason;
  if (v.is_array()) {
    if (v.size() != 2) return "invalid length " + std::to_string(v.size()) + ", expected a percent and a limb";
    reason = decode_percent(v[0], e);
    if (!reason) reason = decode_limb(v[1], e);
  } else if (v.is_object()) {
    auto percent = v.find("percent");
    if (percent == v.end()) return std::string("missing field `percent`");
    reason = decode_percent(*percent, e);
    auto limb = v.find("limb");
    // A bad percent is reported first; the limb is then not decoded, so its reason cannot replace
    // the earlier one.
    if (!reason && limb != v.end()) reason = decode_limb(*limb, e);
  } else {
    // The value is known not to be an object here, so this check is made for its wrong-type
    // wording.
    reason = check_value(v, ArgType::Object);
  }
  if (reason) return *reason;
  return e;
}

// The first entry that fails to decode rejects the whole command, so nothing is combined from a
// partly valid list.
Reply combined_rating_command(CommandContext& c) {
  std::vector<RatingEntry> entries;
  for (const Json& v : c.args.json("ratings")) {
    Decoded d = decode_entry(v);
    if (auto* reason = std::get_if<std::string>(&d)) return Rejection{invalid_args_text(kCommand, "ratings", *reason)};
    entries.push_back(std::get<RatingEntry>(d));
  }
  QB_ASSIGN(CombinedRating r, combined_rating(entries));
  return to_json(r);
}

}  // namespace

void register_rating_commands(Dispatcher& d) { d.add(kCommand, combined_rating_command); }

}  // namespace qb
