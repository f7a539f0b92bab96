// A connected pair of stream sockets for driving the framing and the channel
// without a network, and a minimal phone side built on our own initiator.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <thread>

#include "sync/channel.hpp"

namespace qb::sync::test {

struct SocketPair {
  Socket a, b;
  SocketPair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    a = Socket(fds[0]);
    b = Socket(fds[1]);
    // Nothing in these tests should ever wait long.
    EXPECT_TRUE(set_socket_timeouts(a, 5).ok());
    EXPECT_TRUE(set_socket_timeouts(b, 5).ok());
  }
};

inline void put_u32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes raw bytes, as a misbehaving peer would.
inline void write_raw(const Socket& s, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(s.fd(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
}

// The phone's end of an established channel.
struct TestPhone {
  TransportCiphers ciphers;
  Hash hash{};
  Socket* socket = nullptr;

  Status send(const Msg& m) {
    auto json = encode_msg(m).value();
    return send_raw_json(json);
  }
  Status send_raw_json(const std::string& json) {
    auto sealed = ciphers.send.encrypt({}, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
    return send_frame(*socket, sealed.value());
  }
  Result<Msg> recv() {
    QB_ASSIGN(auto frame, recv_frame(*socket));
    QB_ASSIGN(auto plain, ciphers.recv.decrypt({}, frame));
    return decode_msg({reinterpret_cast<const char*>(plain.data()), plain.size()});
  }
};

// Runs the initiator's three messages on `phone_socket`.
inline Result<TestPhone> phone_handshake(Socket& phone_socket) {
  QB_ASSIGN(KeyPair s, generate_key_pair());
  XxHandshake hs(Role::Initiator, {}, std::move(s));
  QB_ASSIGN(auto m1, hs.write_message({}));
  QB_TRY(send_frame(phone_socket, m1));
  QB_ASSIGN(auto m2, recv_frame(phone_socket));
  QB_TRY(hs.read_message(m2));
  QB_ASSIGN(auto m3, hs.write_message({}));
  QB_TRY(send_frame(phone_socket, m3));
  TestPhone phone;
  phone.hash = hs.handshake_hash();
  QB_ASSIGN(phone.ciphers, hs.split());
  phone.socket = &phone_socket;
  return phone;
}

// Both ends of a fresh channel: the desktop's SyncChannel and the phone.
struct ChannelPair {
  SocketPair sockets;
  std::optional<SyncChannel> desktop;
  std::optional<TestPhone> phone;

  ChannelPair() {
    auto desk_key = generate_key_pair().value();
    Result<TestPhone> p = AppError::internal("not run");
    std::thread t([&] { p = phone_handshake(sockets.b); });
    auto ch = respond_handshake(std::move(sockets.a), desk_key);
    t.join();
    EXPECT_TRUE(ch.ok()) << ch.error().message;
    EXPECT_TRUE(p.ok()) << p.error().message;
    if (ch.ok()) desktop.emplace(std::move(ch).value());
    if (p.ok()) phone.emplace(std::move(p).value());
  }
};

}  // namespace qb::sync::test
