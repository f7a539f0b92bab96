// AES-256-GCM over a stream of chunks: one message, one tag at the end, the
// same bytes a one-shot call over the whole buffer gives. Wraps OpenSSL's EVP
// interface; every failure comes back as `false` for the caller to name.
// Not thread-safe; one instance per message.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "crypto/secure_bytes.hpp"

struct evp_cipher_ctx_st;

namespace qb {

class GcmStream {
 public:
  static constexpr std::size_t kKeySize = 32;
  static constexpr std::size_t kNonceSize = 12;
  static constexpr std::size_t kTagSize = 16;

  enum class Mode { Encrypt, Decrypt };
  GcmStream(Mode mode, const SecureBytes& key, std::span<const std::uint8_t> nonce);
  ~GcmStream();
  GcmStream(const GcmStream&) = delete;
  GcmStream& operator=(const GcmStream&) = delete;

  // False when the key or nonce was refused at construction.
  bool ready() const { return ready_; }
  // Transforms `in` into `out` (same size, may be the same buffer).
  bool update(std::span<const std::uint8_t> in, std::uint8_t* out);
  // Encrypt: writes the tag. Decrypt: checks the tag; false on any mismatch.
  bool finish_encrypt(std::uint8_t tag[kTagSize]);
  bool finish_decrypt(const std::uint8_t tag[kTagSize]);

 private:
  struct CtxFree {
    void operator()(evp_cipher_ctx_st* ctx) const;
  };
  std::unique_ptr<evp_cipher_ctx_st, CtxFree> ctx_;
  Mode mode_;
  bool ready_ = false;
};

}  // namespace qb
