/*
 * Wraps OpenSSL's X25519, BLAKE2s and ChaCha20-Poly1305 for the Noise handshake. A key pair goes
 * through dh to a shared secret, which hkdf stretches into the chaining and cipher keys that
 * aead_seal and aead_open work with. Nothing is kept between calls except OpenSSL's own error
 * queue, which openssl_reason drains when it turns a failure into text. The caller supplies the
 * message counter and must not seal twice with the same counter under one key.
 */
#include "sync/noise_crypto.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

#include "crypto/random.hpp"

namespace qb::sync {
namespace {

// Reports the earliest queued error and drops the rest, so a later failure cannot pick up a stale
// reason. The fallback covers failures that queued nothing.
std::string openssl_reason(const char* fallback) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return fallback;
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  return buf;
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Bytes 0 to 3 stay zero and the counter fills bytes 4 to 11, lowest byte first: counter 0x0102
// gives n[4] = 0x02, n[5] = 0x01 and zeros elsewhere. Shifting keeps this order whatever the
// host's endianness.
std::array<std::uint8_t, 12> noise_nonce(std::uint64_t counter) {
  std::array<std::uint8_t, 12> n{};
  for (int i = 0; i < 8; ++i) n[4 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
  return n;
}

SecureBytes hmac(std::span<const std::uint8_t> key, std::span<const std::uint8_t> a,
                 std::span<const std::uint8_t> b = {}) {
  // HMAC over the concatenation a || b without building it in ordinary memory.
  SecureBytes data(a.size() + b.size());
  std::copy(a.begin(), a.end(), data.data());
  std::copy(b.begin(), b.end(), data.data() + a.size());
  SecureBytes out(kKeyLen);
  unsigned int len = 0;
  HMAC(EVP_blake2s256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len);
  return out;
}

}  // namespace

Result<KeyPair> key_pair_from_private(std::span<const std::uint8_t> private_key) {
  if (private_key.size() != kKeyLen) return AppError::crypto("bad private key length");
  Pkey pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, private_key.data(), private_key.size()));
  if (!pkey) return AppError::crypto(openssl_reason("X25519 key rejected"));
  KeyPair kp;
  std::size_t len = kKeyLen;
  // The public half is computed from the private one rather than taken from the caller, so the two
  // halves always match.
  if (EVP_PKEY_get_raw_public_key(pkey.get(), kp.public_key.data(), &len) != 1 || len != kKeyLen)
    return AppError::crypto(openssl_reason("X25519 public key unavailable"));
  kp.private_key = SecureBytes(private_key.data(), private_key.size());
  return kp;
}

Result<KeyPair> generate_key_pair() {
  QB_ASSIGN(SecureBytes priv, random_bytes(kKeyLen));
  return key_pair_from_private(priv.span());
}

Result<SecureBytes> dh(const SecureBytes& private_key, std::span<const std::uint8_t> peer_public) {
  Pkey mine(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, private_key.data(), private_key.size()));
  Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer_public.data(), peer_public.size()));
  if (!mine || !peer) return AppError::crypto(openssl_reason("X25519 key rejected"));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(mine.get(), nullptr));
  SecureBytes shared(kKeyLen);
  std::size_t len = kKeyLen;
  // The chain stops at the first failing step. A peer key that leads to an all-zero secret fails
  // in the derive call itself.
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(ctx.get(), shared.data(), &len) != 1 || len != kKeyLen)
    return AppError::crypto(openssl_reason("X25519 failed"));
  return shared;
}

// Streams a and then b into one digest with no separator, so only the joined bytes count: "ab"
// with "c" hashes the same as "a" with "bc".
Hash blake2s(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  Hash out{};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned int len = 0;
  EVP_DigestInit_ex(ctx.get(), EVP_blake2s256(), nullptr);
  EVP_DigestUpdate(ctx.get(), a.data(), a.size());
  EVP_DigestUpdate(ctx.get(), b.data(), b.size());
  EVP_DigestFinal_ex(ctx.get(), out.data(), &len);
  return out;
}

// Condenses ikm under the chaining key into temp, which then keys the outputs. Each output after
// the first also covers the one before it plus a counter byte, so they must be made in order.
// Unless outputs is 3, out[2] stays default-constructed.
std::array<SecureBytes, 3> hkdf(std::span<const std::uint8_t> chaining_key, std::span<const std::uint8_t> ikm,
                                int outputs) {
  SecureBytes temp = hmac(chaining_key, ikm);
  const std::uint8_t one = 1, two = 2, three = 3;
  std::array<SecureBytes, 3> out;
  out[0] = hmac(temp.span(), {&one, 1});
  out[1] = hmac(temp.span(), out[0].span(), {&two, 1});
  if (outputs == 3) out[2] = hmac(temp.span(), out[1].span(), {&three, 1});
  return out;
}

Result<std::vector<std::uint8_t>> aead_seal(const SecureBytes& key, std::uint64_t counter,
                                            std::span<const std::uint8_t> ad, std::span<const std::uint8_t> plain) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  auto nonce = noise_nonce(counter);
  std::vector<std::uint8_t> out(plain.size() + kTagLen);
  int len = 0;
  // A null output pointer marks ad as authenticated but not encrypted, and it has to go in before
  // the plaintext. The tag exists only after the final step and lands behind the ciphertext: 5
  // plaintext bytes give 21 in all.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, key.data(), nonce.data()) == 1 &&
            (ad.empty() || EVP_EncryptUpdate(ctx.get(), nullptr, &len, ad.data(), static_cast<int>(ad.size())) == 1) &&
            (plain.empty() ||
             EVP_EncryptUpdate(ctx.get(), out.data(), &len, plain.data(), static_cast<int>(plain.size())) == 1) &&
            EVP_EncryptFinal_ex(ctx.get(), out.data() + plain.size(), &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kTagLen, out.data() + plain.size()) == 1;
  if (!ok) return AppError::crypto(openssl_reason("encryption failed"));
  return out;
}

Result<std::vector<std::uint8_t>> aead_open(const SecureBytes& key, std::uint64_t counter,
                                            std::span<const std::uint8_t> ad, std::span<const std::uint8_t> sealed) {
  // Must come before the subtraction, which would wrap around on a shorter input. Exactly 16 bytes
  // pass, as an empty body with its tag.
  if (sealed.size() < kTagLen) return AppError::crypto("message shorter than its tag");
  std::size_t body = sealed.size() - kTagLen;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  auto nonce = noise_nonce(counter);
  std::vector<std::uint8_t> out(body);
  std::array<std::uint8_t, kTagLen> tag;
  std::copy(sealed.begin() + static_cast<std::ptrdiff_t>(body), sealed.end(), tag.begin());
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, key.data(), nonce.data()) == 1 &&
            (ad.empty() || EVP_DecryptUpdate(ctx.get(), nullptr, &len, ad.data(), static_cast<int>(ad.size())) == 1) &&
            (body == 0 || EVP_DecryptUpdate(ctx.get(), out.data(), &len, sealed.data(), static_cast<int>(body)) == 1) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kTagLen, tag.data()) == 1;
  if (!ok) return AppError::crypto(openssl_reason("decryption failed"));
  std::uint8_t final_block[16];
  // The tag is checked only here, after the body has been decrypted into out, so on a mismatch the
  // unverified plaintext is wiped instead of returned. Clearing the queue keeps this failure out
  // of the next openssl_reason text.
  if (EVP_DecryptFinal_ex(ctx.get(), final_block, &len) != 1) {
    ERR_clear_error();
    secure_zero(out.data(), out.size());
    return AppError::crypto("authentication failed");
  }
  return out;
}

}  // namespace qb::sync
