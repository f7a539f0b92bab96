/*
 * Opens a TCP port for pairing and serves it from a detached thread, which ends after one accepted
 * connection, a raised stop flag or a socket error. A caller opens the listener first and then
 * hands the socket to the thread together with the stop flag, the key and the shared slots. The
 * accepted socket moves on to the handshake, whose outcome is published through the slots. The
 * flag is read both while waiting and after the handshake.
 */
#include "sync/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

constexpr int kBacklog = 128;
constexpr auto kPollInterval = std::chrono::milliseconds(200);
constexpr int kHandshakeTimeoutSeconds = 10;

Json error_event(const std::string& message) { return {{"stage", "error"}, {"message", message}}; }

// Handshake on the accepted socket. A pairing stopped meanwhile (cancel, or a
// newer offer) ends silently, and its channel never reaches a later confirm.
void pair_with(Socket conn, const SyncPhoneState::Slots::StopFlag& stop, const KeyPair& key,
               SyncPhoneState::Slots& slots) {
  // A failed socket setup is turned into the channel's error, so it is reported at the same place
  // as a failed handshake.
  Status ready = set_blocking(conn, true);
  if (ready.ok()) ready = set_socket_timeouts(conn, kHandshakeTimeoutSeconds);
  Result<SyncChannel> channel = ready.ok() ? respond_handshake(std::move(conn), key) : Result<SyncChannel>(ready.error());
  if (stop->load()) return;
  if (!channel.ok()) return slots.publish(error_event(channel.error().message));
  // Copied out before the channel is moved away, because the event still needs the code.
  const std::string code = channel->code;
  // The flag goes along so that a stop raised after the check above still counts; the code is
  // published only if the channel was taken.
  if (slots.put_channel(std::make_unique<SyncChannel>(std::move(channel).value()), *stop))
    slots.publish({{"stage", "sas"}, {"sas", code}});
}

void listen_loop(Socket listener, SyncPhoneState::Slots::StopFlag stop, std::shared_ptr<const KeyPair> key,
                 std::shared_ptr<SyncPhoneState::Slots> slots) {
  while (!stop->load()) {
    int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      listener.close();  // one offer admits one connection
      return pair_with(Socket(fd), stop, *key, *slots);
    }
    // A signal, or a client that left before it was accepted, does not end the listener.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return slots->publish(error_event("listener: " + std::string(std::strerror(errno))));
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace

Result<OpenListener> open_listener() {
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.valid()) return fail("Could not open a port:", std::strerror(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the system pick a free port, hence the read back below.
  addr.sin_port = 0;
  if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s.fd(), kBacklog) != 0)
    return fail("Could not open a port:", std::strerror(errno));
  // With a blocking socket, accept would wait for a client and the loop could not look at the stop
  // flag.
  if (auto st = set_blocking(s, false); !st.ok()) return fail("Could not open a port:", st.error().message);
  socklen_t len = sizeof addr;
  // The port is read back from the socket; 0 stands for "unknown" should that fail.
  if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) addr.sin_port = 0;
  return OpenListener{std::move(s), ntohs(addr.sin_port)};
}

std::string local_host_address() {
  Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!s.valid()) return "127.0.0.1";
  sockaddr_in probe{};
  probe.sin_family = AF_INET;
  probe.sin_port = htons(9);
  ::inet_pton(AF_INET, "192.0.2.1", &probe.sin_addr);  // documentation range: never reached
  if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&probe), sizeof probe) != 0) return "127.0.0.1";
  sockaddr_in local{};
  socklen_t len = sizeof local;
  char text[INET_ADDRSTRLEN] = {};
  if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&local), &len) != 0 ||
      !::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text))
    return "127.0.0.1";
  return text;
}

void start_listener_thread(Socket listener, SyncPhoneState::Slots::StopFlag stop,
                           std::shared_ptr<const KeyPair> key_pair, std::shared_ptr<SyncPhoneState::Slots> slots) {
  // Nobody joins the thread, so it shares ownership of the key and the slots.
  std::thread(listen_loop, std::move(listener), std::move(stop), std::move(key_pair), std::move(slots)).detach();
}

}  // namespace qb::sync
