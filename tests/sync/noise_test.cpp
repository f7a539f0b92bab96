// Our Noise XX against the published test vectors, byte for byte, and the
// six-digit code taken from the handshake hash.
#include <gtest/gtest.h>

#include <fstream>

#include "app/json.hpp"
#include "crypto/hex.hpp"
#include "sync/channel.hpp"
#include "sync/noise_handshake.hpp"
#include "test_paths.hpp"

namespace qb::sync {
namespace {

std::vector<std::uint8_t> bytes(const Json& v) { return from_hex(v.get<std::string>()).value(); }

// The vectors hold private keys, so the public half is derived here. The handshake test needs it
// to check which key the responder learned.
KeyPair key(const Json& v) { return key_pair_from_private(bytes(v)).value(); }

Json load_vectors() {
  std::ifstream in(std::string(QB_NOISE_DIR) + "/xx_25519_chachapoly_blake2s.json");
  // ASSERT cannot be used in a function that returns a value, so a missing file is recorded as a
  // failure and the code still goes on to the parse.
  EXPECT_TRUE(in.good()) << "Noise vectors not found in " << QB_NOISE_DIR;
  return Json::parse(in)["vectors"];
}

TEST(NoiseVectors, HandshakeAndTransportMessagesMatchByteForByte) {
  const Json vectors = load_vectors();
  // With an empty list the loop below would run zero times and the test would pass without
  // checking anything.
  ASSERT_FALSE(vectors.empty());
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.value("_source", "?"));
    ASSERT_EQ(v["protocol_name"], std::string(kProtocolName));
    // The ephemeral keys are passed in because fresh random ones would give different ciphertext
    // on each run, and no byte comparison could hold.
    XxHandshake init(Role::Initiator, bytes(v["init_prologue"]), key(v["init_static"]), key(v["init_ephemeral"]));
    XxHandshake resp(Role::Responder, bytes(v["resp_prologue"]), key(v["resp_static"]), key(v["resp_ephemeral"]));
    std::optional<TransportCiphers> ic, rc;
    const Json& messages = v["messages"];
    for (std::size_t i = 0; i < messages.size(); ++i) {
      SCOPED_TRACE("message " + std::to_string(i));
      const bool from_initiator = i % 2 == 0;
      const auto payload = bytes(messages[i]["payload"]);
      const auto expected = bytes(messages[i]["ciphertext"]);
      std::vector<std::uint8_t> sent, received;
      // The XX pattern has three handshake messages, numbered 0 to 2 here; from number 3 on, the
      // transport ciphers are used. The turns go on alternating, so the responder sends number 3.
      if (i < 3) {
        XxHandshake& writer = from_initiator ? init : resp;
        XxHandshake& reader = from_initiator ? resp : init;
        sent = writer.write_message(payload).value();
        auto got = reader.read_message(sent);
        ASSERT_TRUE(got.ok()) << got.error().message;
        received = got.value();
        // Both sides can split once the third message has been written and read, and not before.
        if (i == 2) {
          ic = init.split().value();
          rc = resp.split().value();
        }
      } else {
        // Each direction has its own key, so one side's send pairs with the other's recv. These
        // are references because the nonce counter must advance from one message to the next;
        // copies would start again each time.
        CipherState& out = from_initiator ? ic->send : rc->send;
        CipherState& in = from_initiator ? rc->recv : ic->recv;
        sent = out.encrypt({}, payload).value();
        auto got = in.decrypt({}, sent);
        ASSERT_TRUE(got.ok()) << got.error().message;
        received = got.value();
      }
      EXPECT_EQ(to_hex(sent), to_hex(expected));
      EXPECT_EQ(to_hex(received), to_hex(payload));
    }
    EXPECT_EQ(init.handshake_hash(), resp.handshake_hash());
    if (v.contains("handshake_hash")) EXPECT_EQ(to_hex(init.handshake_hash()), v["handshake_hash"]);
    // In XX the initiator's static key travels in the third message, so the responder knows it by
    // now.
    ASSERT_TRUE(resp.remote_static().has_value());
    EXPECT_EQ(*resp.remote_static(), key(v["init_static"]).public_key);
  }
}

TEST(NoiseVectors, TamperedHandshakeMessageIsRefused) {
  const Json v = load_vectors()[0];
  XxHandshake init(Role::Initiator, {}, key(v["init_static"]));
  XxHandshake resp(Role::Responder, {}, key(v["resp_static"]));
  auto m1 = init.write_message({}).value();
  ASSERT_TRUE(resp.read_message(m1).ok());
  auto m2 = resp.write_message({}).value();
  // The second message starts with the 32-byte ephemeral key, followed by 48 bytes of encrypted
  // static key with its tag. Index 40 falls within bytes 32 to 79.
  m2[40] ^= 0x01;  // inside the encrypted static key
  EXPECT_FALSE(init.read_message(m2).ok());
}

TEST(NoiseShortCode, FirstFourHashBytesLittleEndianModuloAMillion) {
  // The first case settles the byte order: read big-endian, 01 00 00 00 would be 16777216 and give
  // 777216. It also shows that short results are padded with zeros to six digits.
  struct Case {
    std::vector<std::uint8_t> head;
    const char* code;
  } cases[] = {
      {{0x01, 0x00, 0x00, 0x00}, "000001"},
      {{0x40, 0x42, 0x0F, 0x00}, "000000"},  // exactly 1000000
      {{0x3F, 0x42, 0x0F, 0x00}, "999999"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "967295"},  // 4294967295
  };
  for (const auto& c : cases) {
    Hash h{};
    std::copy(c.head.begin(), c.head.end(), h.begin());
    h[4] = 0x99;  // bytes past the fourth play no part
    EXPECT_EQ(short_code(h), c.code);
  }
}

}  // namespace
}  // namespace qb::sync
