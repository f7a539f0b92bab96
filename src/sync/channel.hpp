// SyncChannel: an accepted connection that finished the Noise handshake as
// responder — the transport ciphers, the six-digit short code both screens
// show, the phone's static key and the socket. Moved between threads (the
// listener builds it, the confirm command uses it), never shared; dropping it
// closes the connection.
#pragma once

#include <chrono>
#include <string>

#include "sync/frame.hpp"
#include "sync/messages.hpp"
#include "sync/noise_handshake.hpp"

namespace qb::sync {

// Limits of one transport message.
inline constexpr std::size_t kMaxMessageJson = 49000;
inline constexpr std::size_t kMaxNoiseMessage = 65535;
// Longest a confirmed exchange may run: room for gigabytes of scans over a
// slow home network, but not for a phone that never finishes.
inline constexpr auto kExchangeLimit = std::chrono::minutes(30);

struct SyncChannel {
  TransportCiphers ciphers;
  // The whole exchange holds the vault lock, so it has an end even for a
  // phone that keeps trickling messages inside the per-message time-outs.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  std::string code;
  PublicKey remote_static{};
  Socket socket;
};

// Bytes 0-3 of the handshake hash, little-endian, modulo 1000000, as six digits.
std::string short_code(std::span<const std::uint8_t> handshake_hash);

// The responder side of the three handshake messages on an accepted socket
// whose 10-second time-outs are set; on success the socket gets 60-second
// time-outs. Failures: "noise params", "handshake", "no remote key",
// "noise: <error>", and the frame errors.
Result<SyncChannel> respond_handshake(Socket socket, const KeyPair& static_key);

// Failures: "encode: <error>", "message too large for one frame",
// "encrypt: <error>", "send: <error>".
Status send_msg(SyncChannel& ch, const Msg& m);
// The same for a message already encoded as JSON.
Status send_json(SyncChannel& ch, std::string_view json);

// A received message. A BlobChunk of the common shape is not copied out of
// the decrypted frame: `piece` views its base64 text inside `plain`, and the
// chunk in `msg` keeps an empty data_b64. Otherwise `piece` is empty.
struct Received {
  std::vector<std::uint8_t> plain;
  Msg msg;
  std::string_view piece;
  bool viewed = false;
  std::string_view text() const { return {reinterpret_cast<const char*>(plain.data()), plain.size()}; }
};
// Failures as recv_msg.
Result<Received> recv_received(SyncChannel& ch);
// Failures: the frame errors, "decrypt failed (tampered or wrong peer)",
// "decode: <error>", "recv: the exchange took too long" past the deadline.
Result<Msg> recv_msg(SyncChannel& ch);

}  // namespace qb::sync
