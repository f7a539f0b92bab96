/*
 * Runs the three-message Noise XX exchange for either role and ends with one cipher per direction.
 * write_message and read_message alternate between the sides, walking the token list for step_.
 * Tokens feed public keys into the running hash h_ and DH results into the chaining key ck_, which
 * also yields the key in cipher_. Both sides must process the same bytes in the same order, since
 * h_ authenticates each encrypted piece. A read or write that fails part-way may already have
 * mixed in some tokens, so the handshake cannot be resumed after it.
 */
#include "sync/noise_handshake.hpp"

#include <algorithm>

namespace qb::sync {
namespace {

// Noise reserves the last nonce value; a counter that reaches it is spent.
constexpr std::uint64_t kMaxNonce = ~std::uint64_t{0};

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

Status parse_protocol_name(std::string_view name) {
  if (name != kProtocolName) return AppError::crypto("unsupported Noise protocol");
  return {};
}

Result<std::vector<std::uint8_t>> CipherState::encrypt(std::span<const std::uint8_t> ad,
                                                       std::span<const std::uint8_t> plain) {
  if (!has_key()) return std::vector<std::uint8_t>(plain.begin(), plain.end());
  // The last counter value is refused rather than used, so the counter can never wrap and repeat a
  // nonce under the same key.
  if (n_ == kMaxNonce) return AppError::crypto("nonce exhausted");
  QB_ASSIGN(auto sealed, aead_seal(key_, n_, ad, plain));
  ++n_;
  return sealed;
}

Result<std::vector<std::uint8_t>> CipherState::decrypt(std::span<const std::uint8_t> ad,
                                                       std::span<const std::uint8_t> sealed) {
  if (!has_key()) return std::vector<std::uint8_t>(sealed.begin(), sealed.end());
  if (n_ == kMaxNonce) return AppError::crypto("nonce exhausted");
  // A message that fails authentication returns here, before the counter moves, so the genuine
  // message for this counter can still be opened.
  QB_ASSIGN(auto plain, aead_open(key_, n_, ad, sealed));
  ++n_;
  return plain;
}

XxHandshake::XxHandshake(Role role, std::span<const std::uint8_t> prologue, KeyPair local_static,
                         std::optional<KeyPair> fixed_ephemeral)
    : role_(role), s_(std::move(local_static)), fixed_e_(std::move(fixed_ephemeral)) {
  // A protocol name longer than the hash is hashed; ours (33 bytes) always is.
  h_ = blake2s(as_bytes(kProtocolName));
  ck_ = SecureBytes(h_.data(), h_.size());
  // Both sides must pass the same prologue: a difference changes h_ and makes the first encrypted
  // field, the static key in the second message, fail to authenticate.
  mix_hash(prologue);
}

// Writer and reader walk the same list. Valid for steps 0 to 2, which the callers ensure by
// checking finished() first. With empty payloads the messages are 32, 96 and 64 bytes: E takes 32,
// S takes 48 because a key is set by then, and the payload adds a 16-byte tag from the second
// message on.
const std::vector<XxHandshake::Token>& XxHandshake::pattern(int step) {
  static const std::vector<Token> kMessages[3] = {
      {Token::E},
      {Token::E, Token::EE, Token::S, Token::ES},
      {Token::S, Token::SE},
  };
  return kMessages[step];
}

void XxHandshake::mix_hash(std::span<const std::uint8_t> data) { h_ = blake2s(h_, data); }

// Replaces the cipher as well as the chaining key, so the message counter restarts at 0 under the
// new key.
void XxHandshake::mix_key(const SecureBytes& ikm) {
  auto out = hkdf(ck_.span(), ikm.span(), 2);
  ck_ = std::move(out[0]);
  cipher_ = CipherState(std::move(out[1]));
}

Result<std::vector<std::uint8_t>> XxHandshake::encrypt_and_hash(std::span<const std::uint8_t> plain) {
  QB_ASSIGN(auto out, cipher_.encrypt(h_, plain));
  mix_hash(out);
  return out;
}

Result<std::vector<std::uint8_t>> XxHandshake::decrypt_and_hash(std::span<const std::uint8_t> sealed) {
  // The hash from before this piece is the associated data. The ciphertext, not the plaintext, is
  // mixed in afterwards, matching encrypt_and_hash on the sending side.
  Hash ad = h_;
  QB_ASSIGN(auto plain, cipher_.decrypt(ad, sealed));
  mix_hash(sealed);
  return plain;
}

Status XxHandshake::mix_dh(Token t) {
  // es: initiator's ephemeral with responder's static; se: the other way round.
  const bool initiator = role_ == Role::Initiator;
  const KeyPair* mine = nullptr;
  const std::optional<PublicKey>* theirs = nullptr;
  switch (t) {
    case Token::EE: mine = e_ ? &*e_ : nullptr; theirs = &re_; break;
    case Token::ES: mine = initiator ? (e_ ? &*e_ : nullptr) : &s_; theirs = initiator ? &rs_ : &re_; break;
    case Token::SE: mine = initiator ? &s_ : (e_ ? &*e_ : nullptr); theirs = initiator ? &re_ : &rs_; break;
    default: return AppError::internal("not a DH token");
  }
  // The pattern's order puts each key in place before the DH that needs it; this check refuses a
  // wrong order instead of dereferencing an empty optional.
  if (!mine || !theirs->has_value()) return AppError::crypto("missing key for DH");
  QB_ASSIGN(SecureBytes shared, dh(mine->private_key, **theirs));
  mix_key(shared);
  return {};
}

Status XxHandshake::write_token(Token t, std::vector<std::uint8_t>& out) {
  switch (t) {
    case Token::E: {
      if (fixed_e_) {
        e_ = std::move(fixed_e_);
        fixed_e_.reset();
      } else {
        QB_ASSIGN(e_, generate_key_pair());
      }
      out.insert(out.end(), e_->public_key.begin(), e_->public_key.end());
      mix_hash(e_->public_key);
      return {};
    }
    case Token::S: {
      QB_ASSIGN(auto sealed, encrypt_and_hash(s_.public_key));
      out.insert(out.end(), sealed.begin(), sealed.end());
      return {};
    }
    default: return mix_dh(t);
  }
}

Status XxHandshake::read_token(Token t, std::span<const std::uint8_t>& in) {
  switch (t) {
    case Token::E: {
      if (in.size() < kKeyLen) return AppError::crypto("handshake message too short");
      PublicKey k;
      std::copy_n(in.begin(), kKeyLen, k.begin());
      re_ = k;
      mix_hash(k);
      in = in.subspan(kKeyLen);
      return {};
    }
    case Token::S: {
      std::size_t len = kKeyLen + (cipher_.has_key() ? kTagLen : 0);
      if (in.size() < len) return AppError::crypto("handshake message too short");
      QB_ASSIGN(auto key, decrypt_and_hash(in.first(len)));
      PublicKey k;
      std::copy_n(key.begin(), kKeyLen, k.begin());
      rs_ = k;
      in = in.subspan(len);
      return {};
    }
    default: return mix_dh(t);
  }
}

Result<std::vector<std::uint8_t>> XxHandshake::write_message(std::span<const std::uint8_t> payload) {
  if (finished() || !my_turn()) return AppError::crypto("not this side's turn to write");
  std::vector<std::uint8_t> out;
  for (Token t : pattern(step_)) QB_TRY(write_token(t, out));
  QB_ASSIGN(auto sealed, encrypt_and_hash(payload));
  out.insert(out.end(), sealed.begin(), sealed.end());
  if (out.size() > kHandshakeBufferLen) return AppError::crypto("handshake message too large");
  ++step_;
  return out;
}

Result<std::vector<std::uint8_t>> XxHandshake::read_message(std::span<const std::uint8_t> message) {
  if (finished() || my_turn()) return AppError::crypto("not this side's turn to read");
  std::span<const std::uint8_t> in = message;
  // Each E or S token takes its bytes off the front of in, so what remains after the loop is the
  // payload.
  for (Token t : pattern(step_)) QB_TRY(read_token(t, in));
  QB_ASSIGN(auto payload, decrypt_and_hash(in));
  if (payload.size() > kHandshakeBufferLen) return AppError::crypto("handshake payload too large");
  ++step_;
  return payload;
}

// Output 0 protects initiator to responder and output 1 the reverse, so one side's send key is the
// other's recv key. Call it once: ck_ is cleared here, and the same keys cannot be derived again.
Result<TransportCiphers> XxHandshake::split() {
  if (!finished()) return AppError::crypto("handshake not finished");
  SecureBytes none;
  auto keys = hkdf(ck_.span(), none.span(), 2);
  TransportCiphers out;
  const bool initiator = role_ == Role::Initiator;
  out.send = CipherState(std::move(keys[initiator ? 0 : 1]));
  out.recv = CipherState(std::move(keys[initiator ? 1 : 0]));
  ck_.clear();
  return out;
}

}  // namespace qb::sync
