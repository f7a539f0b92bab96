/*
 * Drives one OpenSSL cipher context through a single message: the constructor keys it, update()
 * may run repeatedly, and the finish call matching the mode settles the tag. When set-up fails,
 * ready_ stays false and those calls return false without touching the context. Decrypted bytes
 * leave update() before the tag is checked, so a caller must not rely on them until
 * finish_decrypt() returns true.
 */
#include "files/gcm_stream.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace qb {

void GcmStream::CtxFree::operator()(evp_cipher_ctx_st* ctx) const { EVP_CIPHER_CTX_free(ctx); }

GcmStream::GcmStream(Mode mode, const SecureBytes& key, std::span<const std::uint8_t> nonce)
    : ctx_(EVP_CIPHER_CTX_new()), mode_(mode) {
  if (!ctx_ || key.size() != kKeySize || nonce.size() != kNonceSize) return;
  // EVP_CipherInit_ex copies the key schedule into the context, which
  // EVP_CIPHER_CTX_free cleanses; our copy of the key stays in SecureBytes.
  ready_ = EVP_CipherInit_ex(ctx_.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data(),
                             mode == Mode::Encrypt ? 1 : 0) == 1;
}

GcmStream::~GcmStream() = default;

bool GcmStream::update(std::span<const std::uint8_t> in, std::uint8_t* out) {
  if (!ready_) return false;
  std::size_t done = 0;
  while (done < in.size()) {  // EVP takes int lengths
    // A 3 GiB span takes four calls, the last of 3 bytes.
    const int len = static_cast<int>(std::min<std::size_t>(in.size() - done, INT_MAX / 2));
    int produced = 0;
    // GCM pads nothing, so each call must yield exactly as many bytes as it took.
    if (EVP_CipherUpdate(ctx_.get(), out + done, &produced, in.data() + done, len) != 1 || produced != len) return false;
    done += static_cast<std::size_t>(len);
  }
  return true;
}

bool GcmStream::finish_encrypt(std::uint8_t tag[kTagSize]) {
  if (!ready_ || mode_ != Mode::Encrypt) return false;
  int extra = 0;
  std::uint8_t none[16];
  if (EVP_CipherFinal_ex(ctx_.get(), none, &extra) != 1 || extra != 0) return false;
  return EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
}

bool GcmStream::finish_decrypt(const std::uint8_t tag[kTagSize]) {
  if (!ready_ || mode_ != Mode::Decrypt) return false;
  std::uint8_t copy[kTagSize];
  std::copy(tag, tag + kTagSize, copy);
  // The expected tag has to be set before the final call, which does the comparison.
  if (EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, copy) != 1) return false;
  int extra = 0;
  std::uint8_t none[16];
  return EVP_CipherFinal_ex(ctx_.get(), none, &extra) == 1 && extra == 0;
}

}  // namespace qb
