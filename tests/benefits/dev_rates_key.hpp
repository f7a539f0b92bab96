// The development rate-pack signing key. Its private half is public (it is
// right here), so only the test binaries trust it: CMake links them with its
// public half, while the program gets the QB_RATES_PUBKEY build setting.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "benefits/rates_signature.hpp"
#include "crypto/hex.hpp"

namespace qb::test {

inline constexpr std::string_view kDevRatesPrivateKeyHex =
    "f8af31f884adab6dd530538737e5c558a8e383afd0f70f597ea9bcc1826014e7";
inline constexpr std::string_view kDevRatesPublicKeyHex =
    "d0e0d7db8eff9b214cd6e7935a88e58d243104559a6232f850b2989447971798";

// True when this build verifies packs with the development key.
inline bool dev_rates_key_in_use() { return rates_public_key_hex() == kDevRatesPublicKeyHex; }

// The Ed25519 signature of `message` under the development key.
inline std::vector<std::uint8_t> dev_sign(std::string_view message) {
  auto seed = from_hex(kDevRatesPrivateKeyHex).value();
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()), &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::vector<std::uint8_t> sig(64);
  size_t len = sig.size();
  if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig.data(), &len,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
    return {};
  return sig;
}

}  // namespace qb::test
