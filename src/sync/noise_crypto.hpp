// The four primitives under our Noise_XX_25519_ChaChaPoly_BLAKE2s: X25519,
// ChaCha20-Poly1305 with Noise's nonce layout, BLAKE2s and its HMAC-based
// HKDF. All are thin wrappers over OpenSSL 3; stateless and thread-safe.
// Secret outputs come back in SecureBytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb::sync {

inline constexpr std::size_t kKeyLen = 32;   // X25519 keys, cipher keys, hash output
inline constexpr std::size_t kTagLen = 16;   // Poly1305 tag
inline constexpr std::size_t kHashBlockLen = 64;

using PublicKey = std::array<std::uint8_t, kKeyLen>;
using Hash = std::array<std::uint8_t, kKeyLen>;

struct KeyPair {
  SecureBytes private_key;  // 32 bytes
  PublicKey public_key{};
};

// A key pair from a given private key (clamping is X25519's own).
Result<KeyPair> key_pair_from_private(std::span<const std::uint8_t> private_key);
// A fresh key pair from the secure random source.
Result<KeyPair> generate_key_pair();
// X25519(private, peer public). Fails on a low-order peer key (all-zero result).
Result<SecureBytes> dh(const SecureBytes& private_key, std::span<const std::uint8_t> peer_public);

Hash blake2s(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {});
// Noise's HKDF: two or three 32-byte outputs chained from HMAC-BLAKE2s.
std::array<SecureBytes, 3> hkdf(std::span<const std::uint8_t> chaining_key, std::span<const std::uint8_t> ikm,
                                int outputs);

// ChaCha20-Poly1305 with the 96-bit nonce 0x00000000 || little-endian counter.
// Seal returns ciphertext || tag; open fails (with OpenSSL's reason or
// "authentication failed") when the tag does not verify.
Result<std::vector<std::uint8_t>> aead_seal(const SecureBytes& key, std::uint64_t counter,
                                            std::span<const std::uint8_t> ad, std::span<const std::uint8_t> plain);
Result<std::vector<std::uint8_t>> aead_open(const SecureBytes& key, std::uint64_t counter,
                                            std::span<const std::uint8_t> ad, std::span<const std::uint8_t> sealed);

}  // namespace qb::sync
