// Frames on the stream and encrypted messages on an established channel:
// the size limits on both sides of each boundary, tampering, and a peer that
// does not speak Noise.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "sync/channel.hpp"
#include "sync/socket_pair.hpp"

namespace qb::sync {
namespace {

using test::ChannelPair;
using test::SocketPair;

// Two layers of the transport are tested over socket pairs: frames, which are a four-byte
// little-endian length and a body, and messages, which are JSON encrypted into one frame after a
// Noise handshake. The handshake gives each end the cipher states that send_msg and recv_msg rely
// on, so both ends must stay in step. Large frames are written from a second thread, since a
// socket buffer may fill before anyone reads.
std::string message_of(const AppError& e) { return e.message; }

TEST(SyncFrame, RoundTripsAndAcceptsTheLargestFrame) {
  SocketPair p;
  std::vector<std::uint8_t> big(kMaxFrameLen, 0xAB);
  // The largest frame may not fit the socket buffer, so the writer can block until this thread
  // reads. Both reads therefore come before the join.
  std::thread writer([&] {
    ASSERT_TRUE(send_frame(p.a, {}).ok());
    ASSERT_TRUE(send_frame(p.a, big).ok());
  });
  auto empty = recv_frame(p.b);
  auto got = recv_frame(p.b);
  writer.join();
  ASSERT_TRUE(empty.ok());
  // A length of zero is a valid frame without a body, not the end of the stream.
  EXPECT_TRUE(empty->empty());
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(*got, big);
}

TEST(SyncFrame, OversizedLengthFailsBeforeTheBodyIsRead) {
  SocketPair p;
  std::vector<std::uint8_t> raw;
  // The header claims one byte more than the limit while just four follow. A reader that went on
  // to the body would wait for data that never comes.
  test::put_u32le(raw, kMaxFrameLen + 1);
  raw.insert(raw.end(), {'b', 'o', 'd', 'y'});
  test::write_raw(p.a, raw);
  auto got = recv_frame(p.b);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message, "oversized frame");
  char rest[4];
  // Reading the socket directly shows that recv_frame took the four length bytes and nothing
  // beyond them.
  ASSERT_EQ(::recv(p.b.fd(), rest, sizeof rest, 0), 4);  // the body is still unread
  EXPECT_EQ(std::string(rest, 4), "body");
}

TEST(SyncFrame, EarlyEndOfStreamAndTimeOutAreRecvErrors) {
  {
    SocketPair p;
    std::vector<std::uint8_t> raw;
    // Ten bytes are announced and three arrive before the close, so the stream ends in the middle
    // of a body.
    test::put_u32le(raw, 10);
    raw.insert(raw.end(), {1, 2, 3});
    test::write_raw(p.a, raw);
    p.a.close();
    auto got = recv_frame(p.b);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message.rfind("recv: ", 0), 0u) << got.error().message;
  }
  {
    SocketPair p;
    // Nothing is ever sent here, so without a timeout the read would block forever.
    ASSERT_TRUE(set_socket_timeouts(p.b, 1).ok());
    auto got = recv_frame(p.b);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message, "recv: timed out");
  }
}

TEST(SyncFrame, SendToAClosedPeerIsASendErrorNotASignal) {
  SocketPair p;
  p.b.close();
  std::vector<std::uint8_t> body(1000, 1);
  // Writing to a closed peer raises SIGPIPE by default, which would end the whole test run.
  // Reaching the next line shows the failure came back as a Status.
  Status st = send_frame(p.a, body);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message.rfind("send: ", 0), 0u) << st.error().message;
}

TEST(SyncChannel, HandshakeGivesBothSidesTheSameCodeAndKeys) {
  ChannelPair c;
  ASSERT_TRUE(c.desktop && c.phone);
  // The phone's code is computed from its own handshake hash, so equal codes mean that both sides
  // saw the same handshake.
  EXPECT_EQ(c.desktop->code, short_code(c.phone->hash));
  EXPECT_EQ(c.desktop->code.size(), 6u);
  ASSERT_TRUE(c.phone->send(Want{{{"documents", {"a"}}}}).ok());
  auto got = recv_msg(*c.desktop);
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(std::get<Want>(*got).tables.at("documents"), std::vector<std::string>{"a"});
  // The reply checks the other direction, which has its own cipher state.
  ASSERT_TRUE(send_msg(*c.desktop, DoneSending{}).ok());
  auto back = c.phone->recv();
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(std::holds_alternative<DoneSending>(*back));
}

TEST(SyncChannel, AnExchangePastItsDeadlineStopsEvenIfThePhoneKeepsTalking) {
  ChannelPair c;
  ASSERT_TRUE(c.desktop && c.phone);
  ASSERT_TRUE(c.phone->send(DoneSending{}).ok());
  // The phone's message is already waiting in the socket, so the error can come only from the
  // deadline and not from missing data.
  c.desktop->deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  auto got = recv_msg(*c.desktop);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message, "recv: the exchange took too long");
}

// A BlobChunk whose JSON is exactly `size` bytes long.
BlobChunk chunk_of_json_size(std::size_t size) {
  BlobChunk c{"blobs/x", "", true};
  // The length with empty data is the fixed cost of the message. The wanted size must be at least
  // this, or the subtraction below wraps.
  const std::size_t bare = encode_msg(c).value().size();
  // "A" needs no escaping in JSON, so each one adds exactly one byte.
  c.data_b64.assign(size - bare, 'A');
  return c;
}

// The limit leaves 1000 bytes for the path, the flag and the JSON syntax around a full
// 48000-character piece.
TEST(SyncChannel, MessageSizeLimitIs49000BytesOfJson) {
  ChannelPair c;
  ASSERT_TRUE(c.desktop && c.phone);
  ASSERT_TRUE(send_msg(*c.desktop, chunk_of_json_size(kMaxMessageJson)).ok());
  auto got = c.phone->recv();
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(encode_msg(*got).value().size(), kMaxMessageJson);

  Status st = send_msg(*c.desktop, chunk_of_json_size(kMaxMessageJson + 1));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "message too large for one frame");
  // Nothing was sent, so the stream is still in step.
  ASSERT_TRUE(send_msg(*c.desktop, DoneSending{}).ok());
  // Had the refused message advanced the sending cipher, the phone could no longer decrypt this
  // one.
  EXPECT_TRUE(c.phone->recv().ok());
}

TEST(SyncChannel, TamperedOrOverlongCiphertextIsRefused) {
  const std::string refused = "decrypt failed (tampered or wrong peer)";
  {
    ChannelPair c;
    ASSERT_TRUE(c.desktop && c.phone);
    auto json = encode_msg(DoneSending{}).value();
    // The phone's real sending cipher seals the message, so the bit flipped below is the only
    // thing wrong with it.
    auto sealed =
        c.phone->ciphers.send.encrypt({}, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}).value();
    sealed[3] ^= 0x10;  // one bit
    ASSERT_TRUE(send_frame(*c.phone->socket, sealed).ok());
    auto got = recv_msg(*c.desktop);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message, refused);
  }
  // A Noise message holds at most 65535 bytes, so 65536 is the first length too long. Both lengths
  // still pass as frames, which is why the error is about decryption and not an oversized frame.
  for (std::size_t len : {std::size_t{65536}, std::size_t{70000}}) {
    ChannelPair c;
    ASSERT_TRUE(c.desktop && c.phone);
    std::vector<std::uint8_t> body(len, 0x42);
    std::thread t([&] { ASSERT_TRUE(send_frame(*c.phone->socket, body).ok()); });
    auto got = recv_msg(*c.desktop);
    t.join();
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message, refused) << len;
  }
}

TEST(SyncChannel, UndecodablePlaintextIsADecodeError) {
  ChannelPair c;
  ASSERT_TRUE(c.desktop && c.phone);
  // The text is encrypted properly, so decryption succeeds and only the decoding of a Want without
  // its contents fails.
  ASSERT_TRUE(c.phone->send_raw_json(R"({"Want":{}})").ok());
  auto got = recv_msg(*c.desktop);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message.rfind("decode: ", 0), 0u) << got.error().message;
}

TEST(SyncChannel, PeerThatDoesNotSpeakNoiseFailsTheHandshake) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Closing the peer ends a wait for bytes that will not come. The oversized case needs no
    // close, since its length alone is refused.
    bool close_after;
  };
  std::vector<std::uint8_t> short_msg;
  test::put_u32le(short_msg, 5);
  short_msg.insert(short_msg.end(), {1, 2, 3, 4, 5});
  std::vector<std::uint8_t> oversized;
  test::put_u32le(oversized, 0x7fffffff);
  // Read as a little-endian length, "GET " is 0x20544547, or 542393671.
  std::vector<std::uint8_t> http = {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'};
  std::vector<std::uint8_t> big_payload;  // a valid first message with a payload over 1024 bytes
  // The message is 1057 bytes long: 32 before the payload, then 1025 of payload, one over the
  // limit. The resize below counts the four length bytes as well.
  test::put_u32le(big_payload, 32 + 1025);
  big_payload.resize(4 + 32 + 1025, 0x11);
  for (const auto& c : {Case{"too short", short_msg, true}, Case{"oversized", oversized, false},
                        Case{"http", http, true}, Case{"payload over 1024", big_payload, true}}) {
    SCOPED_TRACE(c.name);
    SocketPair p;
    test::write_raw(p.b, c.bytes);
    if (c.close_after) p.b.close();
    auto ch = respond_handshake(std::move(p.a), generate_key_pair().value());
    ASSERT_FALSE(ch.ok());
    // Whatever went wrong, the caller sees the same short message.
    EXPECT_EQ(message_of(ch.error()), "handshake");
  }
}

}  // namespace
}  // namespace qb::sync
