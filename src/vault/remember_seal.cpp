/*
 * Seals and opens a password as one byte string laid out as the 4-byte magic, a 12-byte nonce, the
 * ciphertext and a 16-byte tag. Both directions feed the magic to the cipher as associated data
 * and compute the same offsets, so a change to the layout must be made in both. Sealing reports
 * failures as errors, while opening folds each of them into nullopt. No state is kept between
 * calls.
 */
#include "vault/remember_seal.hpp"

#include <openssl/evp.h>

#include <memory>

#include "crypto/random.hpp"

namespace qb {

namespace {

// "QBR" and a format number; also the associated data, so a file of another
// format or version can never be opened as this one.
constexpr std::string_view kMagic{"QBR1", 4};
// This is OpenSSL's default GCM nonce length, which is why neither direction sets a length;
// another size would need an extra control call before the nonce is given.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Allocation can yield null, so both callers test the context first in their && chain.
CipherCtx new_ctx() { return CipherCtx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

Result<std::string> seal_remembered_password(const SecureBytes& key, const SecureBytes& password) {
  if (key.size() != kWrappingKeySize) return AppError::crypto("The saved sign-in key has the wrong size.");
  // The wrapping key is reused from one save to the next, and GCM breaks down when a nonce repeats
  // under one key.
  QB_ASSIGN(std::vector<std::uint8_t> nonce, random_vector(kNonceSize));
  std::string out(kMagic);
  out.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  const std::size_t body = out.size();
  // GCM ciphertext is as long as its input: a 10-byte password gives body 16, a total of 42 bytes
  // and the tag at offset 26.
  out.resize(body + password.size() + kTagSize);
  // Taken after the last resize, which may move the buffer.
  auto* dst = reinterpret_cast<unsigned char*>(out.data());

  CipherCtx ctx = new_ctx();
  int len = 0;
  int tail = 0;
  // The order matters: associated data (null output) goes in before the text, and the tag exists
  // only after the final call. The second update overwrites len, so it then holds the text length
  // alone.
  const bool sealed =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(kMagic), static_cast<int>(kMagic.size())) == 1 &&
      EVP_EncryptUpdate(ctx.get(), dst + body, &len, password.data(), static_cast<int>(password.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), dst + body + len, &tail) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, dst + body + password.size()) == 1;
  if (!sealed) return AppError::crypto("Couldn't seal the saved sign-in.");
  return out;
}

std::optional<SecureBytes> open_remembered_password(const SecureBytes& key, std::string_view sealed) {
  if (key.size() != kWrappingKeySize) return std::nullopt;
  // At least 32 bytes are required, which keeps the subtraction for text_size from wrapping below
  // zero; exactly 32 means an empty password.
  if (sealed.size() < kMagic.size() + kNonceSize + kTagSize || sealed.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const auto* nonce = bytes(sealed) + kMagic.size();
  const std::size_t body = kMagic.size() + kNonceSize;
  const std::size_t text_size = sealed.size() - body - kTagSize;
  SecureBytes password(text_size);
  // Copied because the control call takes a non-const pointer.
  std::string tag(sealed.substr(sealed.size() - kTagSize));

  CipherCtx ctx = new_ctx();
  int len = 0;
  int tail = 0;
  // The tag must be set before the final call, which is where it is compared; until that returns 1
  // the decrypted bytes are unverified.
  const bool opened =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(kMagic), static_cast<int>(kMagic.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), password.data(), &len, bytes(sealed) + body, static_cast<int>(text_size)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), password.data() + len, &tail) == 1;
  if (!opened) return std::nullopt;  // `password` zeroes what was decrypted before the tag failed
  return password;
}

}  // namespace qb
