// Noise_XX_25519_ChaChaPoly_BLAKE2s: the cipher state, the symmetric state and
// the XX handshake state of the Noise Protocol Framework, both roles (the
// desktop answers as responder; the initiator side serves the published test
// vectors). One object per connection, used by one thread at a time. Keys,
// chaining key and DH results live in SecureBytes and are zeroed when dropped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sync/noise_crypto.hpp"

namespace qb::sync {

inline constexpr std::string_view kProtocolName = "Noise_XX_25519_ChaChaPoly_BLAKE2s";
// Handshake payloads are read into and written from buffers of this size.
inline constexpr std::size_t kHandshakeBufferLen = 1024;

// Checks that `name` is a protocol this build speaks (only kProtocolName).
Status parse_protocol_name(std::string_view name);

// One direction of an encrypted stream: key plus message counter.
class CipherState {
 public:
  CipherState() = default;
  explicit CipherState(SecureBytes key) : key_(std::move(key)) {}
  bool has_key() const { return !key_.empty(); }
  // Without a key both pass the bytes through, as the handshake requires.
  Result<std::vector<std::uint8_t>> encrypt(std::span<const std::uint8_t> ad, std::span<const std::uint8_t> plain);
  Result<std::vector<std::uint8_t>> decrypt(std::span<const std::uint8_t> ad, std::span<const std::uint8_t> sealed);
  std::uint64_t nonce() const { return n_; }

 private:
  SecureBytes key_;
  std::uint64_t n_ = 0;
};

struct TransportCiphers {
  CipherState send;
  CipherState recv;
};

enum class Role { Initiator, Responder };

class XxHandshake {
 public:
  // `fixed_ephemeral` replaces the random ephemeral key (test vectors only).
  XxHandshake(Role role, std::span<const std::uint8_t> prologue, KeyPair local_static,
              std::optional<KeyPair> fixed_ephemeral = std::nullopt);

  // Writes this side's next handshake message carrying `payload`.
  Result<std::vector<std::uint8_t>> write_message(std::span<const std::uint8_t> payload);
  // Reads the peer's next handshake message; returns its payload.
  Result<std::vector<std::uint8_t>> read_message(std::span<const std::uint8_t> message);

  bool finished() const { return step_ == 3; }
  const Hash& handshake_hash() const { return h_; }
  const std::optional<PublicKey>& remote_static() const { return rs_; }
  // After the third message: this side's sending and receiving ciphers.
  Result<TransportCiphers> split();

 private:
  enum class Token { E, S, EE, ES, SE };
  static const std::vector<Token>& pattern(int step);
  bool my_turn() const { return (step_ % 2 == 0) == (role_ == Role::Initiator); }
  Status write_token(Token t, std::vector<std::uint8_t>& out);
  Status read_token(Token t, std::span<const std::uint8_t>& in);
  Status mix_dh(Token t);
  void mix_hash(std::span<const std::uint8_t> data);
  void mix_key(const SecureBytes& ikm);
  Result<std::vector<std::uint8_t>> encrypt_and_hash(std::span<const std::uint8_t> plain);
  Result<std::vector<std::uint8_t>> decrypt_and_hash(std::span<const std::uint8_t> sealed);

  Role role_;
  int step_ = 0;
  Hash h_{};
  SecureBytes ck_;
  CipherState cipher_;
  KeyPair s_;
  std::optional<KeyPair> e_;
  std::optional<KeyPair> fixed_e_;
  std::optional<PublicKey> re_;
  std::optional<PublicKey> rs_;
};

}  // namespace qb::sync
