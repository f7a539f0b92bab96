#include "benefits/rates_in_force.hpp"

#include "benefits/rates_signature.hpp"
#include "store/meta.hpp"
#include "vault/hex.hpp"

namespace qb {

namespace {

constexpr std::string_view kRatesKey = "rates_va";

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Length of the sequence a lead byte starts (1 to 4), or 0 for a byte that
// cannot start one.
size_t utf8_length(std::uint8_t c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::span<const std::uint8_t> s) {
  for (size_t i = 0; i < s.size();) {
    std::uint8_t c = s[i];
    size_t n = utf8_length(c);
    if (n == 0 || s.size() - i < n) return false;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the second byte's range depends on the lead
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
    for (size_t k = 1; k < n; ++k) {
      std::uint8_t b = s[i + k];
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
    }
    i += n;
  }
  return true;
}

// Every check a pack passed when it was applied, run again on the stored text.
std::optional<RatesPack> parse_stored(std::string_view text) {
  size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return std::nullopt;
  auto sig = from_hex(text.substr(0, lf));
  std::string_view json = text.substr(lf + 1);
  if (!sig.ok() || !verify_rates_signature(as_bytes(json), *sig).ok()) return std::nullopt;
  auto pack = decode_rates_pack(json);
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

Status store_rates_pack(Db& db, std::span<const std::uint8_t> json, std::span<const std::uint8_t> sig) {
  if (!is_valid_utf8(json)) return AppError::validation("Rate pack is not UTF-8.");
  std::string text = to_hex(sig);
  text += '\n';
  text.append(reinterpret_cast<const char*>(json.data()), json.size());
  return set_meta(db, kRatesKey, text);
}

}  // namespace qb
