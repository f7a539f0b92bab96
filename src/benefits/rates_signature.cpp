/*
 * Decodes a hex Ed25519 public key into an OpenSSL key object and checks a message's signature
 * with it. Both public functions go through the same decoder, so a key reported usable is one that
 * verification can load.
 */
#include "benefits/rates_signature.hpp"

#include <openssl/evp.h>

#include <memory>

#include "crypto/hex.hpp"

namespace qb {

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Result<Pkey> decode_public_key(std::string_view hex) {
  // from_hex turns empty text into zero bytes, which the size check below would report as an
  // invalid key; testing first keeps the no-key message distinct.
  if (hex.empty()) return AppError::crypto(std::string(kNoRatesKeyText));
  auto bytes = from_hex(hex);
  if (!bytes.ok() || bytes->size() != 32) return AppError::crypto("Invalid rates public key.");
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes->data(), bytes->size()));
  if (!key) return AppError::crypto("Invalid rates public key.");
  return key;
}

}  // namespace

bool rates_key_usable(std::string_view public_key_hex) { return decode_public_key(public_key_hex).ok(); }

Status verify_rates_signature(std::span<const std::uint8_t> message, std::span<const std::uint8_t> sig,
                              std::string_view public_key_hex) {
  // The key is decoded before the signature is looked at, so without a usable key even a malformed
  // signature gets the key's error.
  QB_ASSIGN(Pkey key, decode_public_key(public_key_hex));
  if (sig.size() != 64) return AppError::validation("Malformed rate-pack signature.");
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Ed25519 is a one-shot scheme: no digest is named and the message goes in whole.
  bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestVerify(ctx.get(), sig.data(), sig.size(), message.data(), message.size()) == 1;
  if (!ok) return AppError::validation("Rate pack failed its signature check.");
  return {};
}

}  // namespace qb
