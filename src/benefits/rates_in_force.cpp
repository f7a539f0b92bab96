/*
 * Keeps one signed rate pack in the vault's metadata and decides whether it or the built-in pack
 * is used. Storing writes signature and JSON as one text; reading splits that text and repeats the
 * checks before the pack is handed out. read_stored_pack reports a failed read, while
 * load_rates_in_force turns it into the built-in pack.
 */
#include "benefits/rates_in_force.hpp"

#include "app/text_util.hpp"

#include "benefits/rates_signature.hpp"
#include "crypto/hex.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {

constexpr std::string_view kRatesKey = "rates_va";

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Every check a pack passed when it was applied, run again on the stored text.
std::optional<RatesPack> parse_stored(std::string_view text) {
  // The hex signature contains no line feed, so the first one ends it; later ones belong to the
  // JSON.
  size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return std::nullopt;
  auto sig = from_hex(text.substr(0, lf));
  std::string_view json = text.substr(lf + 1);
  if (!sig.ok() || !verify_rates_signature(as_bytes(json), *sig).ok()) return std::nullopt;
  auto pack = decode_rates_pack(json);
  // A stored pack dated the same as the built-in rates or earlier is ignored, so a program with
  // newer built-in rates is not held back by an old pack.
  if (!pack.ok() || !is_newer_date(pack->effective_date, kBuiltinRatesDate)) return std::nullopt;
  if (!check_rates_pack(*pack).ok()) return std::nullopt;
  return std::move(pack).value();
}

}  // namespace

Result<std::optional<RatesPack>> read_stored_pack(Db& db) {
  QB_ASSIGN(std::optional<std::string> text, get_meta(db, kRatesKey));
  if (!text) return std::optional<RatesPack>();
  return parse_stored(*text);
}

Result<std::shared_ptr<const RatesPack>> load_rates_in_force(Db& db) {
  auto stored = read_stored_pack(db);
  if (!stored.ok() || !stored->has_value()) return builtin_rates_pack();
  return std::shared_ptr<const RatesPack>(std::make_shared<const RatesPack>(std::move(**stored)));
}

// Does not verify the signature itself; the caller does that first. The JSON bytes are appended
// unchanged, because the signature covers exactly these bytes and a reformatted text would fail on
// the next read.
Status store_rates_pack(Db& db, std::span<const std::uint8_t> json, std::span<const std::uint8_t> sig) {
  if (!is_valid_utf8(json)) return AppError::validation("Rate pack is not UTF-8.");
  std::string text = to_hex(sig);
  text += '\n';
  text.append(reinterpret_cast<const char*>(json.data()), json.size());
  return set_meta(db, kRatesKey, text);
}

}  // namespace qb
