/*
 * Runs the responder's side of the handshake over a framed socket, then seals and opens messages
 * with the two ciphers it yields. Sending goes from message to JSON to ciphertext to frame;
 * receiving goes the other way and tries a quick scan for blob chunks before the full decoder.
 */
#include "sync/channel.hpp"

#include <cstdio>

#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

constexpr int kExchangeTimeoutSeconds = 60;

// Any failure while the three messages travel, a bad frame included, is
// reported as "handshake": to the user it is all one thing, a phone that did
// not pair.
Status recv_handshake_message(SyncChannel& ch, XxHandshake& hs) {
  auto frame = recv_frame(ch.socket);
  if (!frame.ok() || !hs.read_message(*frame).ok()) return fail("handshake");
  return {};
}

}  // namespace

std::string short_code(std::span<const std::uint8_t> hash) {
  // Needs at least four hash bytes. Bytes 41 42 0f 00 in hex make 1000001, which gives "000001";
  // the padding keeps leading zeros.
  const std::uint32_t n = hash[0] | (std::uint32_t{hash[1]} << 8) | (std::uint32_t{hash[2]} << 16) |
                          (std::uint32_t{hash[3]} << 24);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>(n % 1000000u));
  return buf;
}

Result<SyncChannel> respond_handshake(Socket socket, const KeyPair& static_key) {
  if (!parse_protocol_name(kProtocolName).ok()) return fail("noise params");
  SyncChannel ch;
  ch.socket = std::move(socket);
  XxHandshake hs(Role::Responder, {}, static_key);

  QB_TRY(recv_handshake_message(ch, hs));  // -> e (payload ignored)
  auto reply = hs.write_message({});       // <- e, ee, s, es
  if (!reply.ok()) return fail("handshake");
  if (!send_frame(ch.socket, *reply).ok()) return fail("handshake");
  QB_TRY(recv_handshake_message(ch, hs));  // -> s, se (payload ignored)

  // The phone's static key arrives only in the third message, so this cannot be asked earlier.
  if (!hs.remote_static()) return fail("no remote key");
  ch.remote_static = *hs.remote_static();
  ch.code = short_code(hs.handshake_hash());
  auto ciphers = hs.split();
  if (!ciphers.ok()) return fail("noise:", ciphers.error().message);
  ch.ciphers = std::move(ciphers).value();
  QB_TRY(set_socket_timeouts(ch.socket, kExchangeTimeoutSeconds));
  return ch;
}

Status send_msg(SyncChannel& ch, const Msg& m) {
  QB_ASSIGN(std::string json, encode_msg(m));
  return send_json(ch, json);
}

Status send_json(SyncChannel& ch, std::string_view json) {
  // A full chunk of 48000 characters leaves 1000 for the JSON around it and the path.
  if (json.size() > kMaxMessageJson) return fail("message too large for one frame");
  auto sealed = ch.ciphers.send.encrypt({}, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
  if (!sealed.ok()) return fail("encrypt:", sealed.error().message);
  return send_frame(ch.socket, *sealed);
}

Result<Received> recv_received(SyncChannel& ch) {
  // Checked once per message, before the wait; the default deadline is the clock's maximum, so
  // nothing expires until a caller sets one.
  if (std::chrono::steady_clock::now() > ch.deadline) return fail("recv:", "the exchange took too long");
  QB_ASSIGN(auto frame, recv_frame(ch.socket));
  // Frames may be up to 70000 bytes long, so those above the 65535 of a Noise message are turned
  // away here.
  if (frame.size() > kMaxNoiseMessage) return fail("decrypt failed (tampered or wrong peer)");
  auto plain = ch.ciphers.recv.decrypt({}, frame);
  if (!plain.ok()) return fail("decrypt failed (tampered or wrong peer)");
  Received r;
  r.plain = std::move(plain).value();
  // The scan must run on r.plain, not on a temporary, because the piece points into that buffer;
  // moving the vector keeps the buffer in place.
  if (auto chunk = scan_blob_chunk(r.text())) {
    r.msg = BlobChunk{std::move(chunk->rel), {}, chunk->last};
    r.piece = chunk->data_b64;
    r.viewed = true;
    return r;
  }
  QB_ASSIGN(r.msg, decode_msg(r.text()));
  return r;
}

Result<Msg> recv_msg(SyncChannel& ch) {
  QB_ASSIGN(Received r, recv_received(ch));
  // The text is copied because r, and the buffer it views, ends with this call.
  if (r.viewed) std::get<BlobChunk>(r.msg).data_b64 = std::string(r.piece);
  return std::move(r.msg);
}

}  // namespace qb::sync
