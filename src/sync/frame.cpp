/*
 * Moves length-prefixed frames over a socket and sets its time-outs and blocking mode. Both
 * transfer loops carry on after partial transfers and interrupted calls, so a caller gets a whole
 * frame or an error. After an error the stream may stand in the middle of a frame, and the next
 * bytes need not be a header.
 */
#include "sync/frame.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

Status send_all(int fd, const std::uint8_t* data, std::size_t len) {
  while (len > 0) {
    // MSG_NOSIGNAL: a phone that hangs up must give an error, not kill us with SIGPIPE.
    ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("send:", std::strerror(errno));
    }
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return {};
}

Status recv_all(int fd, std::uint8_t* data, std::size_t len) {
  while (len > 0) {
    ssize_t n = ::recv(fd, data, len, 0);
    // Zero means an orderly close, which is an error here even between two frames.
    if (n == 0) return fail("recv:", "connection closed by the peer");
    if (n < 0) {
      if (errno == EINTR) continue;
      // This is how a blocking socket reports that its receive time-out ran out; the time-out
      // applies to each recv call, not to the whole frame.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return fail("recv:", "timed out");
      return fail("recv:", std::strerror(errno));
    }
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

Status send_frame(const Socket& s, std::span<const std::uint8_t> body) {
  if (body.size() > 0xffffffffu) return fail("send:", "frame too long");
  const auto len = static_cast<std::uint32_t>(body.size());
  // Built by shifts, so the host's byte order does not matter: a body of 300 bytes sends 2c 01 00
  // 00 in hex.
  const std::uint8_t header[4] = {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                                  static_cast<std::uint8_t>(len >> 16), static_cast<std::uint8_t>(len >> 24)};
  QB_TRY(send_all(s.fd(), header, sizeof header));
  return send_all(s.fd(), body.data(), body.size());
}

Result<std::vector<std::uint8_t>> recv_frame(const Socket& s) {
  std::uint8_t header[4];
  QB_TRY(recv_all(s.fd(), header, sizeof header));
  const std::uint32_t len = header[0] | (std::uint32_t{header[1]} << 8) | (std::uint32_t{header[2]} << 16) |
                            (std::uint32_t{header[3]} << 24);
  // Must come before the allocation, since the peer chooses this number.
  if (len > kMaxFrameLen) return fail("oversized frame");
  std::vector<std::uint8_t> body(len);
  QB_TRY(recv_all(s.fd(), body.data(), body.size()));
  return body;
}

Status set_socket_timeouts(const Socket& s, int seconds) {
  // The braces zero the microseconds; 0 seconds would mean no time-out at all.
  timeval tv{};
  tv.tv_sec = seconds;
  if (::setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
      ::setsockopt(s.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
    return fail("socket:", std::strerror(errno));
  return {};
}

Status set_blocking(const Socket& s, bool blocking) {
  // The current flags are read first so that only O_NONBLOCK changes.
  int flags = ::fcntl(s.fd(), F_GETFL, 0);
  if (flags < 0) return fail("socket:", std::strerror(errno));
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  if (::fcntl(s.fd(), F_SETFL, flags) != 0) return fail("socket:", std::strerror(errno));
  return {};
}

}  // namespace qb::sync
